#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace eng {

// Mono samples in [-1, 1]; the game synthesises its clips at start.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0; }
};
using ClipPtr = std::shared_ptr<const AudioClip>;

// What a back end plays sounds through.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayOneShot(const ClipPtr& clip, float volume) = 0;
    virtual void PlayMusic(const ClipPtr& clip, float volume, bool loop) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
    // Holds the music where it is; PlayMusic starts a clip afresh, this resumes it.
    virtual void PauseMusic(bool /*paused*/) {}
};

class Audio {
public:
    static void SetDevice(AudioDevice* d) { device_ = d; }
    static AudioDevice* device() { return device_; }
    static void SetMuted(bool m) { muted_ = m; }
    static bool muted() { return muted_; }
    static void PlayOneShot(const ClipPtr& clip, float volume) {
        if (device_ && !muted_ && clip && volume > 0) device_->PlayOneShot(clip, volume);
    }

private:
    static inline AudioDevice* device_ = nullptr;
    static inline bool muted_ = false;
};

// A sound source on an object: one-shot effects at its volume, or its own clip. The clip's
// position follows real time whether or not a device is there (muted and headless runs too),
// so a clip that is not looped ends after its length and isPlaying() turns false.
class AudioSource : public Component {
public:
    float volume = 1;
    ClipPtr clip;
    bool loop = false;
    void PlayOneShot(const ClipPtr& c, float scale = 1) { Audio::PlayOneShot(c, volume * scale); }
    // Resumes a paused clip where it stopped; otherwise starts the clip from its beginning.
    void Play();
    void Pause();
    void Stop();
    // Changes the volume of the clip that plays now, too.
    void SetVolume(float v);
    bool isPlaying() const { return playing_; }
    bool paused() const { return paused_; }
    float time() const { return position_; }
    void Update() override;
    const char* TypeName() const override { return "AudioSource"; }

private:
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
};

// Tones and noise bursts for procedural sound effects.
namespace Synth {
ClipPtr Tone(const std::string& name, float freq, float seconds, float volume = 0.5f, float freqEnd = 0);
ClipPtr Noise(const std::string& name, float seconds, float volume = 0.4f);
ClipPtr Chord(const std::string& name, std::initializer_list<float> freqs, float seconds, float volume = 0.4f);

// A short music loop: a melody over a bass line, each note `beats` long at `bpm`. Notes are
// semitones from A4 (440 Hz); `rest` is silence. Made at a low rate to stay small in memory.
struct Note {
    int semitone;
    float beats;
};
constexpr int rest = -1000;
ClipPtr Loop(const std::string& name, const std::vector<Note>& melody, const std::vector<Note>& bass, float bpm,
             float volume = 0.35f);
}  // namespace Synth

}  // namespace eng
