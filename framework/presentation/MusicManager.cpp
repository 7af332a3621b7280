/*
 * The playlist number and the position in its order decide which clip plays, and starting,
 * restarting and moving on all go through PlayCurrentTrack. Update polls the source and, when it
 * is silent without being paused, steps to the next entry. The pause flag is what tells a paused
 * source from a finished one.
 */
#include "framework/presentation/MusicManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Music {

// One bad index rejects the whole list: with two tracks, the order 0, 1, 2 is not playable.
bool MusicPlaylist::Playable() const {
    if (playlist.empty()) return false;
    return std::all_of(playlist.begin(), playlist.end(),
                       [this](int i) { return i >= 0 && size_t(i) < tracks.size() && tracks[size_t(i)]; });
}

MusicPlaylist* MusicManager::Current() const {
    if (playlistID < 0 || size_t(playlistID) >= playlists.size()) return nullptr;
    return playlists[size_t(playlistID)].get();
}

eng::ClipPtr MusicManager::CurrentClip() const {
    MusicPlaylist* list = Current();
    if (!list || !list->Playable() || playtrack < 0 || size_t(playtrack) >= list->playlist.size()) return nullptr;
    // Playable has checked every index in the order, so the track can be read directly.
    return list->tracks[size_t(list->playlist[size_t(playtrack)])];
}

void MusicManager::PlayCurrentTrack() {
    eng::AudioSource* source = audioSource.get();
    eng::ClipPtr clip = CurrentClip();
    if (!source || !clip) return;
    source->Stop();
    source->clip = clip;
    // A looping source would not fall silent, and Update would never move on.
    source->loop = false;
    Play();
}

void MusicManager::StartPlaylist(int _ID) {
    if (_ID >= int(playlists.size())) {
        eng::Log::Error("MusicController : playlist " + std::to_string(_ID) + " not found");
        return;
    }
    // Asking for the current list again neither restarts nor resumes it; RestartPlaylist does
    // both.
    if (_ID == playlistID) return;
    // A negative number needs no list: it deselects the current one, and Update then starts
    // nothing more.
    if (_ID >= 0) {
        MusicPlaylist* list = playlists[size_t(_ID)].get();
        if (!list || !list->Playable()) {
            eng::Log::Error("MusicController : playlist " + std::to_string(_ID) +
                            " cannot be played (an empty order or a missing track)");
            return;
        }
    }
    playtrack = 0;
    playlistID = _ID;
    PlayCurrentTrack();
}

void MusicManager::RestartPlaylist() {
    playtrack = 0;
    PlayCurrentTrack();
}

void MusicManager::Play() {
    pause = false;
    // The volume is set before playback, so a clip does not begin at an outdated level.
    FollowVolume();
    if (eng::AudioSource* source = audioSource.get()) source->Play();
}

void MusicManager::Pause() {
    pause = true;
    if (eng::AudioSource* source = audioSource.get()) source->Pause();
}

void MusicManager::FollowVolume() {
    eng::AudioSource* source = audioSource.get();
    if (!source || !volumeSetting) return;
    // A setting of 0.5 with a scale of 0.6 gives 0.3; only the setting is clamped, not the
    // product.
    float v = std::clamp(volumeSetting(), 0.0f, 1.0f) * volumeScale;
    if (v != source->volume) source->SetVolume(v);
}

void MusicManager::Start() {
    // The source must be found before a playlist starts, since PlayCurrentTrack gives up silently
    // without one.
    if (!audioSource.get()) audioSource = gameObject()->GetComponent<eng::AudioSource>();
    if (PlayOnAwakeID >= 0) StartPlaylist(PlayOnAwakeID);
}

void MusicManager::Update() {
    FollowVolume();
    MusicPlaylist* list = Current();
    eng::AudioSource* source = audioSource.get();
    if (!list || pause || !source || source->isPlaying()) return;
    if (!list->Playable()) return;
    // Three entries run 0, 1, 2, 0; a single entry repeats itself.
    playtrack = playtrack + 1 >= int(list->playlist.size()) ? 0 : playtrack + 1;
    PlayCurrentTrack();
}

}  // namespace Corvane::Music
