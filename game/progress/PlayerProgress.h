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
    // After every change and reload, with the new value.
    eng::Event<const Progress&> changed;

    void Awake() override;
    const char* TypeName() const override { return "PlayerProgress"; }

private:
    Progress value_;
};
