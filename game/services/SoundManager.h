#pragma once
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/progress/PlayerProgress.h"
#include "game/services/SingletonComponent.h"
#include "game/services/Sounds.h"

// Plays the numbered effects (system, game, combo lists) at the player's volume.
class SoundManager : public SingletonComponent<SoundManager> {
public:
    eng::Ref<eng::AudioSource> audioSound;
    eng::Ref<PlayerProgress> progress;  // the volume is the player's
    std::vector<eng::ClipPtr> ClipSystem, ClipGameSound, ClipComboSound;

    void Start() override;
    void SystemSound(int num) { Play(ClipSystem, "system", num); }
    void GameSound(int num) { Play(ClipGameSound, "game", num); }
    void GameSound(::GameSound s) { GameSound(static_cast<int>(s)); }
    void ComboSound(int num) { Play(ClipComboSound, "combo", num); }
    void SoundPower(float power);
    void SoundStop();
    void SoundPlay();

    // What tools read back (scripts' "sounds", `expect sound`): from RecordPlays() on, every play
    // request in order, as "game:6", at most kMaxRecorded of them. Nothing is kept until a tool
    // asks, so a long session (the game, the bot, the monkey) holds no list at all.
    static constexpr size_t kMaxRecorded = 4096;
    static void RecordPlays();  // starts the record again, empty
    static void StopRecording();
    static const std::vector<std::string>& Played();
    const char* TypeName() const override { return "SoundManager"; }

private:
    void Play(const std::vector<eng::ClipPtr>& list, const char* kind, int num);
};
