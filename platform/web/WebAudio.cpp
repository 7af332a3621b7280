#include "platform/web/WebAudio.h"

namespace platform {

ClipIds::Found ClipIds::Get(const eng::ClipPtr& clip) {
    auto found = slots_.find(clip.get());
    if (found != slots_.end() && !found->second.clip.expired()) return {found->second.id, false};
    // A new clip: a good moment to forget the ones that are gone (clips are few and long-lived).
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.clip.expired()) {
            gone_.push_back(it->second.id);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
    int id = next_++;
    slots_[clip.get()] = {clip, id};
    return {id, true};
}

std::vector<int> ClipIds::TakeGone() {
    std::vector<int> gone;
    gone.swap(gone_);
    return gone;
}

int WebAudio::Prepare(const eng::ClipPtr& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    ClipIds::Found f = ids_.Get(clip);
    for (int id : ids_.TakeGone()) sink_.Release(id);
    if (f.fresh) sink_.Upload(f.id, clip->sampleRate, clip->samples.data(), clip->samples.size());
    return f.id;
}

void WebAudio::PlayOneShot(const eng::ClipPtr& clip, float volume) {
    if (!unlocked_ || !(volume > 0)) return;  // a click before the player's first gesture is simply lost
    if (int id = Prepare(clip)) sink_.PlayOneShot(id, volume);
}

void WebAudio::PlayMusic(const eng::ClipPtr& clip, float volume, bool loop) {
    if (!unlocked_) {
        waiting_ = {clip, volume, loop, false};
        return;
    }
    int id = Prepare(clip);
    if (id) sink_.PlayMusic(id, volume, loop);
    else sink_.StopMusic();  // a clip with nothing in it plays as silence, as on the desktop
}

void WebAudio::SetMusicVolume(float volume) {
    if (!unlocked_) waiting_.volume = volume;
    else sink_.SetMusicVolume(volume);
}

void WebAudio::StopMusic() {
    waiting_ = {};
    if (unlocked_) sink_.StopMusic();
}

void WebAudio::PauseMusic(bool paused) {
    if (!unlocked_) waiting_.paused = paused;
    else sink_.PauseMusic(paused);
}

void WebAudio::Unlocked() {
    if (unlocked_) return;
    unlocked_ = true;
    Waiting w = std::move(waiting_);
    waiting_ = {};
    if (!w.clip) return;
    PlayMusic(w.clip, w.volume, w.loop);
    // Paused before the unlock: it waits at its start for the resume.
    if (w.paused) sink_.PauseMusic(true);
}

}  // namespace platform
