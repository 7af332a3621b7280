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

    // Every play request in order, as "game:6" — read (and cleared) by tools.
    static std::vector<std::string>& Played();
    const char* TypeName() const override { return "SoundManager"; }

private:
    void Play(const std::vector<eng::ClipPtr>& list, const char* kind, int num);
};
