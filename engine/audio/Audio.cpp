/*
 * Tracks the playback of a clip in unscaled time and passes each change on to the audio device
 * when there is one. Play starts or resumes, Pause keeps the position, Stop clears it, and Update
 * advances it until the clip ends or wraps. The Synth functions make clips by filling sample
 * buffers with waves shaped by an envelope.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace eng {

void AudioSource::Play() {
    AudioDevice* device = Audio::muted() ? nullptr : Audio::device();
    // Resuming leaves position_ alone and tells the device to continue instead of starting the
    // clip again. If the clip was cleared during the pause, the source ends up neither paused nor
    // playing.
    if (paused_) {
        paused_ = false;
        playing_ = clip != nullptr;
        if (device && playing_) device->PauseMusic(false);
        return;
    }
    playing_ = true;
    position_ = 0;
    if (device && clip) device->PlayMusic(clip, volume, loop);
}

void AudioSource::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    if (Audio::device()) Audio::device()->PauseMusic(true);
}

void AudioSource::Stop() {
    if ((playing_ || paused_) && Audio::device()) Audio::device()->StopMusic();
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if ((playing_ || paused_) && Audio::device()) Audio::device()->SetMusicVolume(v);
}

void AudioSource::Update() {
    if (!playing_) return;
    if (!clip) {
        playing_ = false;
        return;
    }
    position_ += Time::unscaledDeltaTime();
    float length = clip->length();
    if (position_ < length) return;
    // The remainder keeps the overshoot: 2.1 s in a 2 s loop becomes 0.1 s, and a frame longer
    // than the clip still lands inside it. An empty clip must not reach fmod with a zero length,
    // so it ends even when looped.
    if (loop && length > 0) position_ = std::fmod(position_, length);
    else playing_ = false;
}

namespace Synth {
namespace {
// Rises over the first fortieth of the sound while the squared term falls towards zero at the end,
// so neither edge clicks. Needs n above zero, which holds because the callers' loops do not run
// for an empty buffer.
float Envelope(size_t i, size_t n) {
    float t = float(i) / float(n);
    float attack = std::min(1.0f, t * 40.0f);
    return attack * (1 - t) * (1 - t);
}
}  // namespace

ClipPtr Tone(const std::string& name, float freq, float seconds, float volume, float freqEnd) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    size_t n = size_t(seconds * c->sampleRate);
    c->samples.resize(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float f = freqEnd > 0 ? Lerp(freq, freqEnd, float(i) / float(n)) : freq;
        // The phase is summed sample by sample because the frequency may slide; multiplying the
        // current frequency by the whole elapsed time would bend the pitch too far.
        phase += 2.0 * kPi * f / c->sampleRate;
        c->samples[i] = volume * Envelope(i, n) * float(std::sin(phase));
    }
    return c;
}

ClipPtr Noise(const std::string& name, float seconds, float volume) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    size_t n = size_t(seconds * c->sampleRate);
    c->samples.resize(n);
    Rng rng(static_cast<uint64_t>(n) * 2654435761u);  // its own source: sounds never touch the game's
    float prev = 0;
    for (size_t i = 0; i < n; ++i) {
        float white = rng.Range(-1.0f, 1.0f);
        // A simple low-pass filter: each sample keeps 0.6 of the one before, which dulls the hiss.
        // The weights add up to 1, so the result stays in [-1, 1].
        prev = prev * 0.6f + white * 0.4f;
        c->samples[i] = volume * Envelope(i, n) * prev;
    }
    return c;
}

ClipPtr Chord(const std::string& name, std::initializer_list<float> freqs, float seconds, float volume) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    size_t n = size_t(seconds * c->sampleRate);
    c->samples.assign(n, 0);
    // Dividing the volume among the notes keeps their sum within it; an empty list divides by 1
    // and gives silence.
    float each = volume / float(freqs.size() ? freqs.size() : 1);
    for (float f : freqs)
        for (size_t i = 0; i < n; ++i)
            c->samples[i] += each * Envelope(i, n) * float(std::sin(2.0 * kPi * f * double(i) / c->sampleRate));
    return c;
}
namespace {
// Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
float Frequency(int semitone) { return 440.0f * std::pow(2.0f, float(semitone) / 12.0f); }

// Adds one voice: each note a plucked sine with a soft attack and release, so the notes join
// without clicks and the loop's seam is silent.
void AddVoice(std::vector<float>& out, int rate, const std::vector<Note>& notes, float secondsPerBeat,
              float volume, bool square) {
    size_t at = 0;
    for (const Note& note : notes) {
        size_t n = size_t(note.beats * secondsPerBeat * float(rate));
        if (note.semitone != rest) {
            double step = 2.0 * kPi * Frequency(note.semitone) / rate;
            for (size_t i = 0; i < n && at + i < out.size(); ++i) {
                float t = float(i) / float(n);
                float env = std::min(1.0f, t * 30.0f) * std::min(1.0f, (1 - t) * 8.0f) * (1 - 0.5f * t);
                float wave = float(std::sin(step * double(i)));
                if (square) wave = 0.6f * wave + 0.4f * float(std::sin(step * 2.0 * double(i)));
                out[at + i] += volume * env * wave;
            }
        }
        // Rests advance the position too, which keeps later notes on the beat.
        at += n;
    }
}

float Beats(const std::vector<Note>& notes) {
    float b = 0;
    for (const Note& n : notes) b += n.beats;
    return b;
}
}  // namespace

ClipPtr Loop(const std::string& name, const std::vector<Note>& melody, const std::vector<Note>& bass, float bpm,
             float volume) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 22050;
    float secondsPerBeat = bpm > 0 ? 60.0f / bpm : 0.5f;
    // The longer part sets the length; the shorter one is not repeated and leaves silence after
    // its last note.
    float beats = std::max(Beats(melody), Beats(bass));
    c->samples.assign(size_t(beats * secondsPerBeat * float(c->sampleRate)), 0);
    AddVoice(c->samples, c->sampleRate, melody, secondsPerBeat, volume * 0.6f, true);
    AddVoice(c->samples, c->sampleRate, bass, secondsPerBeat, volume * 0.4f, false);
    return c;
}
}  // namespace Synth

}  // namespace eng
