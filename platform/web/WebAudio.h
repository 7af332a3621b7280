#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace platform {

// What WebAudio plays through: the page's audio context (WebSound), or a recorder in tests.
// A clip is sent once under an id and then played by that id.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Upload(int id, int sampleRate, const float* samples, size_t count) = 0;
    virtual void Release(int id) = 0;
    virtual void PlayOneShot(int id, float volume) = 0;
    virtual void PlayMusic(int id, float volume, bool loop) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic(bool paused) = 0;
};

// A stable small id per clip for as long as the clip lives. A clip is known by its address and
// a weak reference, so a new clip that happens to get a freed clip's address gets a new id
// instead of playing the old clip's samples.
class ClipIds {
public:
    struct Found {
        int id = 0;
        bool fresh = false;  // first time seen: its samples must be sent before it plays
    };
    Found Get(const eng::ClipPtr& clip);
    // Ids of clips that are gone, found since the last call; their buffers can be freed.
    std::vector<int> TakeGone();
    size_t size() const { return slots_.size(); }

private:
    struct Slot {
        std::weak_ptr<const eng::AudioClip> clip;
        int id = 0;
    };
    std::unordered_map<const eng::AudioClip*, Slot> slots_;
    std::vector<int> gone_;
    int next_ = 1;
};

// The game's sounds in a browser. Pages start their audio suspended until the player touches,
// clicks or presses a key: sounds asked for before that are dropped, except the music, which
// starts once Unlocked() is called.
class WebAudio : public eng::AudioDevice {
public:
    explicit WebAudio(AudioSink& sink) : sink_(sink) {}

    void PlayOneShot(const eng::ClipPtr& clip, float volume) override;
    void PlayMusic(const eng::ClipPtr& clip, float volume, bool loop) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;

    // The page's audio runs from now on; called once, later calls do nothing.
    void Unlocked();
    bool unlocked() const { return unlocked_; }

private:
    struct Waiting {
        eng::ClipPtr clip;
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };
    // The clip's id, its samples sent first when new; 0 for a clip that cannot play.
    int Prepare(const eng::ClipPtr& clip);

    AudioSink& sink_;
    ClipIds ids_;
    Waiting waiting_;  // the music asked for before the unlock
    bool unlocked_ = false;
};

}  // namespace platform
