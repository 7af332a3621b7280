#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardRules.h"

class BoardView;

// The tutorial's look: the hint panel of each move, the glow on the bar the move needs, the
// outline of the column it must go to, the blink of a wrong drop and the closing "well done".
// The script itself (which bar, which column, which rows) is TutorialScript's and the turn's.
class TutorialDirector {
public:
    TutorialDirector(eng::Component& owner, BoardView& view) : owner_(owner), view_(view) {}

    // Scene references; the outline is made from its template when the scene sets none.
    std::vector<eng::Ref<eng::GameObject>> UI_Tutorial_Cover;
    eng::Ref<eng::GameObject> UI_Tutorial_Done;  // the "well done" panel that ends the tutorial
    eng::Ref<eng::GameObject> Tutorial_Target;

    // Makes the outline from its template once the scene has none.
    void EnsureTarget();
    // Every panel, the outline, the glow and the praise hidden: a new board.
    void Reset();
    void ShowCover(int index);
    // The move's start: the panels fade, the outline goes.
    void MoveStarted();
    // Glows the bar of move `turn` and outlines its target; false when no bar can make it.
    bool LightMove(const BoardRules::Board& board, int turn);
    // A drop on the wrong column: the outline blinks and the panel nods.
    void Missed(int turn);
    // The tutorial's last move made: a moment of praise, then `done` (the first real game).
    void WellDone(std::function<void()> done);
    // The outline around a bar of `length` cells at (x, y) (the hint shows its column with it).
    void ShowOutline(int length, int x, int y);
    void HideOutline();

    int glowBar() const { return glow_; }
    // Bars whose glow is on, on the board or waiting below it.
    std::vector<int> GlowingBars() const;
    // The outline's leftmost cell, while it shows.
    bool TargetShown(int& x, int& y) const;

private:
    eng::Routine TargetFlash();
    eng::Routine TutorialWellDone(std::function<void()> done);
    void GlowOff();

    eng::Component& owner_;
    BoardView& view_;
    int glow_ = -1;
    float targetAlpha_ = 1;  // the outline's resting alpha, which its blink returns to
};
