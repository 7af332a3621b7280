#pragma once
#include <functional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/presentation/IMusicManager.h"
#include "framework/presentation/MusicPlaylist.h"

namespace Corvane::Music {

// Plays one playlist at a time through the audio source of its own object: its clips one after
// another in the playlist's order, from the start again after the last. Strictly sequential,
// no shuffle, no cross-fade; the next clip starts in the frame the source is found silent.
class MusicManager : public eng::Component, public IMusicManager {
public:
    std::vector<eng::Ref<MusicPlaylist>> playlists;
    int PlayOnAwakeID = -1;  // started by itself when it starts; negative: none
    eng::Ref<eng::AudioSource> audioSource;
    int playtrack = 0;
    int playlistID = -1;
    bool pause = false;
    // The player's sound setting (0..1), read every frame so the music follows the slider at
    // once; unset keeps the source's own volume. `volumeScale` keeps music under the effects.
    std::function<float()> volumeSetting;
    float volumeScale = 1;

    void Pause() override;
    void Play() override;
    void RestartPlaylist() override;
    void StartPlaylist(int _ID) override;
    void StartPlaylistInstance(int _ID) override { StartPlaylist(_ID); }

    // The clip playing now (or paused), null without a playlist.
    eng::ClipPtr CurrentClip() const;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "MusicManager"; }

private:
    MusicPlaylist* Current() const;
    void PlayCurrentTrack();
    void FollowVolume();
};

}  // namespace Corvane::Music
