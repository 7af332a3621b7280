#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace platform {
namespace {
// ALSA prints several lines of its own when a machine has no sound card; the one warning we
// log says all the player needs, so its output is held back while the device opens.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered is flushed first, so it still reaches the real stderr.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the original was saved, since otherwise it could not be restored.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

SdlAudio::~SdlAudio() {
    if (leftForExit_) return;
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::LeaveForExit() {
    // Pausing takes the device's lock, so no callback is under way once it returns.
    if (device_) SDL_PauseAudioDevice(device_, 1);
    leftForExit_ = true;
}

bool SdlAudio::Open() {
    if (device_) return true;
    std::string failure;
    {
        // The scope ends before the warning below, so stderr is back by the time it is logged.
        QuietStderr quiet;
        failure = OpenDevice();
    }
    if (!failure.empty()) eng::Log::Warning("No sound: " + failure + "; running muted");
    return device_ != 0;
}

std::string SdlAudio::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    audioInit_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // SDL converts from our mono float stream to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        // Copied before the subsystem is shut down, because later SDL calls may overwrite SDL's
        // error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInit_ = false;
        return why.empty() ? "no output device" : why;
    }
    rate_ = have.freq > 0 ? have.freq : 44100;
    // SDL opens devices paused, so rate_ is set before the first callback reads it.
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void SdlAudio::PlayOneShot(const eng::ClipPtr& clip, float volume) {
    if (!device_ || !clip || clip->samples.empty() || volume <= 0) return;
    std::lock_guard lock(mutex_);
    // A burst of identical sounds past the limit replaces the oldest instead of growing.
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({clip, 0, volume});
}

void SdlAudio::PlayMusic(const eng::ClipPtr& clip, float volume, bool loop) {
    if (!device_) return;
    std::lock_guard lock(mutex_);
    // Replaces the current track and starts from its first sample; a null clip leaves no music
    // playing.
    music_ = {clip, 0, volume};
    musicLoop_ = loop;
    musicPaused_ = false;
}

void SdlAudio::PauseMusic(bool paused) {
    std::lock_guard lock(mutex_);
    musicPaused_ = paused;
}

void SdlAudio::SetMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    music_.volume = volume;
}

void SdlAudio::StopMusic() {
    std::lock_guard lock(mutex_);
    music_ = {};
    musicPaused_ = false;
}

size_t SdlAudio::voices() {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

// Adds up to `frames` samples of the voice to `out` and returns false once a non-looping clip has
// run out. The clip must have samples, which the callers ensure.
bool SdlAudio::Advance(Voice& v, float* out, int frames, int rate, bool loop) {
    const auto& s = v.clip->samples;
    const size_t n = s.size();
    // Clip samples per output frame: a 22050 Hz clip at 44100 moves 0.5 each frame, so every
    // second output value lies halfway between two samples.
    const double step = double(v.clip->sampleRate > 0 ? v.clip->sampleRate : rate) / double(rate);
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= double(n)) {
            if (!loop) return false;
            // Subtracting the length keeps the fraction: with 100 samples, 100.5 wraps to 0.5 and
            // the loop has no jump in timing.
            v.pos -= double(n);
        }
        // Linear interpolation; clips made at another rate play at their own pitch.
        size_t a = size_t(v.pos);
        // After the last sample a loop blends into the first one, while a one-shot holds its last
        // value.
        size_t b = a + 1 < n ? a + 1 : (loop ? 0 : a);
        float t = float(v.pos - double(a));
        out[i] += (s[a] + (s[b] - s[a]) * t) * v.volume;
        v.pos += step;
    }
    return loop || v.pos < double(n);
}

void SdlAudio::Mix(float* out, int frames, int rate) {
    std::lock_guard lock(mutex_);
    // The index moves on only when the voice stays, since erasing shifts the next voice into its
    // place.
    for (size_t i = 0; i < voices_.size();) {
        if (Advance(voices_[i], out, frames, rate, false))
            ++i;
        else
            voices_.erase(voices_.begin() + long(i));
    }
    // The tests run left to right, so a paused track is not advanced and keeps its position.
    if (music_.clip && !musicPaused_ && !music_.clip->samples.empty() && !Advance(music_, out, frames, rate, musicLoop_)) music_ = {};
    // Summed clips can pass full scale: two at 0.8 give 1.6, cut to 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudio::Callback(void* user, uint8_t* stream, int len) {
    // Mix adds to the buffer, so it has to start as silence.
    std::memset(stream, 0, size_t(len));
    auto* self = static_cast<SdlAudio*>(user);
    // `len` is in bytes and the stream is mono, so 4096 bytes are 1024 frames.
    self->Mix(reinterpret_cast<float*>(stream), len / int(sizeof(float)), self->rate_);
}

}  // namespace platform
