/*
 * Turns each progress announcement of the followed board into the fill's width and position and
 * two stage labels, the second one stage ahead.
 */
#include "game/screens/LevelProgressBar.h"

#include "game/board/GameController.h"

// The old subscription goes first, so a null board just stops the following.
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

// Without experience the bar is empty; otherwise a target of zero or less reads as full, avoiding
// the division.
void LevelProgressBar::SetLevelProgress(int currentXP) {
    SetProgressBar_2(currentXP <= 0 ? 0.0f : targetXP > 0 ? float(currentXP) / float(targetXP) : 1.0f);
}

// At p = 0.5 the fill is 470 wide at x -76.5.
void LevelProgressBar::SetProgressBar_2(float p) {
    p = eng::Clamp01(p);
    auto* rt = progressBarImage_2.get();
    if (!rt) return;
    rt->sizeDelta.x = 100 + (840 - 100) * p;
    eng::Vec3 lp = rt->gameObject()->transform().localPosition();
    lp.x = -140 + (-13 - (-140)) * p;
    rt->gameObject()->transform().setLocalPosition(lp);
}

void LevelProgressBar::SetLevelsNumbers(int a, int b) {
    if (auto* t = textLevel_1.get()) t->text = std::to_string(a);
    if (auto* t = textLevel_2.get()) t->text = std::to_string(b);
}
