#pragma once
#include <cstdint>

#include "engine/scene/GameObject.h"
#include "game/board/DragInput.h"

// Keys on the board, for a desktop player: the arrows choose a bar (an outline shows which),
// Enter or Space takes it, Left and Right then slide it inside its free span, Enter or Space
// lets it go (the same drop as the pointer's: same rules, same turn), Escape puts it back.
// Keys come from the engine's input queue, so recordings replay them like the pointer.
class KeyboardInput {
public:
    // `preferred`: the bar a first key press chooses (the tutorial's glowing bar), or -1; a
    // choice already made moves to it when it changes.
    void Update(const DragContext& gc, DragInput& drag, int preferred);
    // The preferred bar changed (the tutorial lit its next bar): a choice moves to it.
    void Prefer(int bar, const DragInput& drag);
    // Forgets the chosen bar (a new board).
    void Clear();
    // The bar chosen now, or -1.
    int selected() const { return selected_; }
    // The outline is put away: the pointer was used since the last key.
    bool hidden() const { return hidden_; }
    // Escape belongs to the board this frame: a bar is taken, or Escape just put one back.
    // The screens' back key must then stay still.
    bool TakesBack(const DragInput& drag) const;

    eng::Ref<eng::GameObject> outline;  // drawn around the chosen bar; children "Len1".."Len4"

private:
    bool OnBoard(const DragContext& gc, int bar) const;
    int Default(const DragContext& gc, int preferred) const;
    int Beside(const DragContext& gc, int dx) const;
    int Across(const DragContext& gc, int dy) const;
    void ShowOutline(const DragContext& gc, int bar);

    int selected_ = -1;
    int preferred_ = -1;
    float lastX_ = 3.5f;  // centre and row of the last chosen bar: the next choice starts there
    int lastY_ = BoardRules::kHeight - 1;
    bool escapeOwned_ = false;
    bool hidden_ = false;  // the pointer was used since the last key: no outline
    uint64_t releaseFrame_ = UINT64_MAX;
};
