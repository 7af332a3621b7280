#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"

namespace platform {

// Counts the sounds it is asked to play instead of playing them (a count and the last name, so
// a run of any length holds the same).
class HeadlessAudio : public eng::AudioDevice {
public:
    void PlayOneShot(const eng::ClipPtr& clip, float volume) override;
    void PlayMusic(const eng::ClipPtr& clip, float volume, bool loop) override;
    void SetMusicVolume(float) override {}
    void StopMusic() override {}
    uint64_t plays = 0;
    std::string lastPlayed;  // the clip's name, "music:" and the name for music
};

// Headless runs never leave the process: URLs are remembered, not opened.
class RecordingUrlOpener : public eng::UrlOpener {
public:
    bool Open(const std::string& url) override;
    std::vector<std::string> opened;
};

// Wires the headless services into the engine (screen 450x800 at 1/60 s steps).
class HeadlessPlatform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform();
    HeadlessAudio audio;
    RecordingUrlOpener urls;
    int vibrations = 0;
    std::string copied;  // what went to the clipboard last
};

}  // namespace platform
