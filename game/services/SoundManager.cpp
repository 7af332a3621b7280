/*
 * Plays numbered clips through one audio source and keeps that source at the player's volume. The
 * three lists share Play, which can also note each request in a record common to the whole
 * process. Without an audio source the calls make no sound, but requests are still recorded and
 * volume changes still stored.
 */
#include "game/services/SoundManager.h"

#include "engine/core/Log.h"

namespace {
struct PlayRecord {
    bool on = false;
    std::vector<std::string> plays;
};
PlayRecord& Record() {
    static PlayRecord r;
    return r;
}
}  // namespace

void SoundManager::RecordPlays() {
    Record().on = true;
    Record().plays.clear();
}

void SoundManager::StopRecording() {
    Record().on = false;
    // Swapping with a temporary frees the memory; clear() would keep the capacity.
    std::vector<std::string>().swap(Record().plays);
}

const std::vector<std::string>& SoundManager::Played() { return Record().plays; }

void SoundManager::Start() {
    if (auto* src = audioSound.get()) src->volume = progress ? progress->get().volume : StoredVolume();
}

void SoundManager::Play(const std::vector<eng::ClipPtr>& list, const char* kind, int num) {
    // Noted before the checks below, so a number without a clip is recorded too. Once full, the
    // record keeps its earliest entries.
    if (PlayRecord& r = Record(); r.on && r.plays.size() < kMaxRecorded)
        r.plays.push_back(std::string(kind) + ":" + std::to_string(num));
    if (num < 0 || size_t(num) >= list.size() || !list[size_t(num)]) {
        eng::Log::Warning(std::string("No ") + kind + " sound at " + std::to_string(num));
        return;
    }
    if (auto* src = audioSound.get()) src->PlayOneShot(list[size_t(num)]);
}

void SoundManager::SoundPower(float power) {
    power = power < 0 ? 0 : (power > 1 ? 1 : power);
    if (auto* src = audioSound.get()) src->volume = power;
    if (progress) progress->Change([power](Progress& p) { p.volume = power; });
}

void SoundManager::SoundStop() {
    if (auto* src = audioSound.get(); src && src->isPlaying()) src->Stop();
}

void SoundManager::SoundPlay() {
    if (auto* src = audioSound.get()) src->Play();
}
