#include "engine/audio/Audio.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace eng {

void AudioSource::Play() {
    playing_ = true;
    if (Audio::device() && clip && !Audio::muted()) Audio::device()->PlayMusic(clip, volume, loop);
}

void AudioSource::Stop() {
    if (playing_ && Audio::device()) Audio::device()->StopMusic();
    playing_ = false;
}

namespace Synth {
namespace {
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
    float each = volume / float(freqs.size() ? freqs.size() : 1);
    for (float f : freqs)
        for (size_t i = 0; i < n; ++i)
            c->samples[i] += each * Envelope(i, n) * float(std::sin(2.0 * kPi * f * double(i) / c->sampleRate));
    return c;
}
}  // namespace Synth

}  // namespace eng
