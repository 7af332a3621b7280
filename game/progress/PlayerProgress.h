#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/progress/Progress.h"

// The one owner of the player's progress in the game scene. It reads the stored keys when it
// wakes; every change goes through it and is stored at once, key by key. The board, the
// screens, the sounds and the coins hold a reference the scene wires.
class PlayerProgress : public eng::Component {
public:
    const Progress& get() const { return value_; }
    // Changes the value; the store holds it at once.
    void Change(const std::function<void(Progress&)>& edit);
    // Reads the store again (a tool that wrote keys itself).
    void Reload();
    // A game played apart from the player's run (the daily game): from now on the game's own
    // values (best, score, stage, experience, magnets) start from `start` and are not stored;
    // what belongs to the player whatever the game (coins, the volume, the counters, the
    // tutorial flag, achievements) is stored as always. Rejoin brings the stored run back.
    void PlayApart(const Progress& start);
    void Rejoin();
    bool apart() const { return apart_; }
    // After every change and reload, with the new value.
    eng::Event<const Progress&> changed;

    void Awake() override;
    const char* TypeName() const override { return "PlayerProgress"; }

private:
    Progress value_;
    Progress stored_;  // while apart: the player's run as stored
    bool apart_ = false;
};
