/*
 * Turns the board's progress events into the bar's fill and the two stage numbers, and moves the
 * board up a level once the experience reaches the target.
 */
#include "game/screens/LevelProgressBar.h"

#include "game/board/GameController.h"

void LevelProgressBar::Follow(GameController* board) {
    progress_.Reset();
    if (!board) return;
    eng::Ref<LevelProgressBar> self(this);
    progress_ = board->events.progressChanged.Subscribe([self](int xp, int stage) {
        if (!self) return;
        self->SetLevelProgress(xp);
        self->SetLevelsNumbers(stage, stage + 1);
    });
}

void LevelProgressBar::SetLevelProgress(int currentXP) {
    if (currentXP <= 0) {
        SetProgressBar_2(0);
        return;
    }
    // A target of zero or less counts as already reached, which also avoids dividing by zero.
    SetProgressBar_2(targetXP > 0 ? float(currentXP) / float(targetXP) : 1.0f);
    if (currentXP < targetXP) return;
    // At the target the board goes up one level (which shows an empty bar through Follow);
    // what lies beyond the target is not carried over.
    if (auto* board = GameController::instance.get()) board->NextLevel();
    SetProgressBar_2(0);
}

void LevelProgressBar::SetProgressBar_2(float p) {
    p = eng::Clamp01(p);
    auto* rt = progressBarImage_2.get();
    if (!rt) return;
    // Width and x follow the same p and must change together: p = 0.5 gives a width of 470 and an
    // x of -76.5.
    rt->sizeDelta.x = 100 + (840 - 100) * p;
    eng::Vec3 lp = rt->gameObject()->transform().localPosition();
    lp.x = -140 + (-13 - (-140)) * p;
    rt->gameObject()->transform().setLocalPosition(lp);
}

void LevelProgressBar::SetLevelsNumbers(int a, int b) {
    if (auto* t = textLevel_1.get()) t->text = std::to_string(a);
    if (auto* t = textLevel_2.get()) t->text = std::to_string(b);
}
