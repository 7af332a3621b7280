#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"

// The player's hint: the greedy bot's move, shown with the tutorial's glow on the bar and its
// outline on the column, so it reads as the same kind of advice.

using eng::GameObject;

bool GameController::ShowHint() {
    // The tutorial guides every move itself; a hint there would point elsewhere.
    if (Tutorial_Flag || CURRENT_STATE != GAME_EVENT_TYPE::PLAY || inputBlocked_ || disarmed_) return false;
    std::optional<BoardRules::Move> m = BoardRules::ChooseMove(model_.board, model_.combo);
    HideHint();
    if (!m) return false;
    hint_ = m;
    hintBar_ = model_.board.At(m->x, m->y);
    BoardView::ShowChild(view_.Of(hintBar_), "Tuto_light", true);
    if (GameObject* target = Tutorial_Target.get()) {
        std::string len = "Len" + std::to_string(model_.board.bars[size_t(hintBar_)].length);
        for (GameObject* child : target->children()) {
            child->SetActive(child->name() == len);
            if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) {
                eng::Tween::KillTarget(sr->id());
                sr->color.a = targetAlpha_;
            }
        }
        target->transform().setPosition({float(m->to), float(m->y), 0});
        target->SetActive(true);
    }
    return true;
}

void GameController::HideHint() {
    if (!hint_) return;
    if (hintBar_ >= 0) BoardView::ShowChild(view_.Of(hintBar_), "Tuto_light", false);
    HideTutorialTarget();
    hint_.reset();
    hintBar_ = -1;
}

void GameController::UpdateHint() {
    if (GameObject* btn = UI_Hint_Btn.get(); btn && btn->activeSelf() == Tutorial_Flag) btn->SetActive(!Tutorial_Flag);
    if (!hint_) return;
    bool stands = CURRENT_STATE == GAME_EVENT_TYPE::PLAY && !Tutorial_Flag && model_.board.At(hint_->x, hint_->y) == hintBar_ &&
                  hintBar_ >= 0 && model_.board.bars[size_t(hintBar_)].x == hint_->x;
    if (!stands) HideHint();
}
