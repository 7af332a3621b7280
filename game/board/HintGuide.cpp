/*
 * Keeps one hint at a time: Show picks a move and lights its bar and target, Hide undoes both, and
 * Update drops the hint once the board no longer matches it.
 */
#include "game/board/HintGuide.h"

#include "game/board/BoardView.h"
#include "game/board/TutorialDirector.h"

bool HintGuide::Show(const BoardRules::Model& model) {
    std::optional<BoardRules::Move> m = BoardRules::ChooseMove(model.board, model.combo);
    // The old hint goes first because Hide needs the old bar_ to put out its glow.
    Hide();
    if (!m) return false;
    hint_ = m;
    bar_ = model.board.At(m->x, m->y);
    BoardView::ShowChild(view_.Of(bar_), "Tuto_light", true);
    outline_.ShowOutline(model.board.bars[size_t(bar_)].length, m->to, m->y);
    return true;
}

void HintGuide::Hide() {
    if (!hint_) return;
    if (bar_ >= 0) BoardView::ShowChild(view_.Of(bar_), "Tuto_light", false);
    outline_.HideOutline();
    hint_.reset();
    bar_ = -1;
}

void HintGuide::Update(const BoardRules::Model& model, bool playing, bool tutorial) {
    if (eng::GameObject* btn = UI_Hint_Btn.get(); btn && btn->activeSelf() == tutorial) btn->SetActive(!tutorial);
    if (!hint_) return;
    // The test on x catches a slide that still covers the old cell: a bar of length 3 moved from
    // column 2 to 1 still fills column 2.
    bool stands = playing && !tutorial && bar_ >= 0 && model.board.At(hint_->x, hint_->y) == bar_ &&
                  model.board.bars[size_t(bar_)].x == hint_->x;
    if (!stands) Hide();
}
