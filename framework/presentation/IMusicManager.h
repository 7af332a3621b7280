#pragma once

namespace Corvane::Music {

// What scene wiring (buttons, scene events) may ask of the background music.
class IMusicManager {
public:
    virtual ~IMusicManager() = default;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    virtual void RestartPlaylist() = 0;
    virtual void StartPlaylist(int _ID) = 0;
    virtual void StartPlaylistInstance(int _ID) = 0;
};

}  // namespace Corvane::Music
