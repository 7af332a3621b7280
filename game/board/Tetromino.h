#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"

// A bar of 1 to 4 cells. Its object's position is the centre of its leftmost cell.
class Tetromino : public eng::Cloneable<Tetromino> {
public:
    int32_t block_type = 1;
    bool bomb_block = false;
    bool hard_block = false;
    int32_t hard_block_break_counter = 1;

    // Bars thrown off the board dispose of themselves once they are well below it.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // Every bar in play, for tools that must not walk the whole scene.
    static const std::vector<Tetromino*>& Live();
    // Destroys the bar half a second from now (a burnt bomb).
    void AfterDestroy();

    eng::GameObject* Blocks() const { return gameObject()->Find("Blocks"); }
    eng::GameObject* Child(const char* name) const { return gameObject()->Find(name); }
    const char* TypeName() const override { return "Tetromino"; }

private:
    eng::Routine AfterDestroyRoutine();
};

// The combo number: held where it popped up, then let fall; gone once it is below the board.
class TextEffect : public eng::Cloneable<TextEffect> {
public:
    // After `hold` seconds its body falls with gravity 6, given `impulse` and a spin.
    void Drop(float hold, eng::Vec2 impulse, float spin);
    void Update() override;
    const char* TypeName() const override { return "TextEffect"; }

private:
    float hold_ = -1;
    eng::Vec2 impulse_;
    float spin_ = 0;
};

// The bar a grid cell belongs to (cell -> "Blocks" -> bar), or null.
eng::GameObject* BarOfCell(eng::GameObject* cell);
