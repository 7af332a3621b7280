#pragma once
#include <optional>

#include "engine/scene/GameObject.h"
#include "game/board/MoveChooser.h"

class BoardView;
class TutorialDirector;

// The player's hint: the greedy bot's move, shown with the tutorial's glow on the bar and its
// outline on the column, so it reads as the same kind of advice. It goes out with the move.
class HintGuide {
public:
    HintGuide(BoardView& view, TutorialDirector& outline) : view_(view), outline_(outline) {}

    eng::Ref<eng::GameObject> UI_Hint_Btn;  // hidden in the tutorial, which has its own guide

    // Lights the bar and the column the bot would choose on `model`; false when no move can be
    // made (the caller refuses the tutorial and a board out of play).
    bool Show(const BoardRules::Model& model);
    void Hide();
    // Once a frame: the button shows outside the tutorial; the hint stays only on a board in
    // play that still has its bar where the hint saw it.
    void Update(const BoardRules::Model& model, bool playing, bool tutorial);
    const std::optional<BoardRules::Move>& hint() const { return hint_; }

private:
    BoardView& view_;
    TutorialDirector& outline_;
    std::optional<BoardRules::Move> hint_;
    int bar_ = -1;
};
