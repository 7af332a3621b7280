#pragma once
#include "platform/web/WebAudio.h"

namespace platform {

// The page's AudioContext and the game's audio device on it. The context starts suspended and
// is resumed on the player's first touch, click or key; it is suspended while the tab is hidden
// and resumed when it shows again. One lives at a time.
class WebSound final : public AudioSink {
public:
    WebSound();
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    // What to hand to eng::Audio::SetDevice.
    eng::AudioDevice& device() { return device_; }
    // Called by the page once the context runs.
    void OnUnlocked() { device_.Unlocked(); }
    static WebSound* current() { return current_; }

    void Upload(int id, int sampleRate, const float* samples, size_t count) override;
    void Release(int id) override;
    void PlayOneShot(int id, float volume) override;
    void PlayMusic(int id, float volume, bool loop) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;

private:
    WebAudio device_{*this};
    static inline WebSound* current_ = nullptr;
};

}  // namespace platform
