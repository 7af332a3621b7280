#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace platform {

// Sound through SDL's audio callback: one-shots and a music clip mixed on the audio thread.
// Without an output device it stays closed and every call is a no-op: the game runs muted.
class SdlAudio : public eng::AudioDevice {
public:
    static constexpr size_t kMaxVoices = 32;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Logs one warning line and returns false when no device opens.
    bool Open();
    bool open() const { return device_ != 0; }

    // The process ends right after: the device falls silent at once (no callback runs into this
    // object any more) and is left to the system instead of closed, since closing waits for the
    // audio thread's buffer and the driver's drain (about 70 ms on ALSA) on the way out.
    void LeaveForExit();

    void PlayOneShot(const eng::ClipPtr& clip, float volume) override;
    void PlayMusic(const eng::ClipPtr& clip, float volume, bool loop) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;

    // Adds the playing sounds into `out` (mono, at `rate`) and advances them; the audio
    // callback calls this, and so can tests without a device.
    void Mix(float* out, int frames, int rate);
    size_t voices();

private:
    struct Voice {
        eng::ClipPtr clip;
        double pos = 0;
        float volume = 1;
    };
    std::string OpenDevice();  // empty on success, else why not
    static void Callback(void* user, uint8_t* stream, int len);
    bool Advance(Voice& v, float* out, int frames, int rate, bool loop);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    Voice music_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    uint32_t device_ = 0;
    int rate_ = 44100;
    bool audioInit_ = false;
    bool leftForExit_ = false;
};

}  // namespace platform
