#include "game/screens/LevelProgressBar.h"

#include "game/board/GameController.h"

void LevelProgressBar::SetLevelProgress(int currentXP) {
    if (currentXP == 0) {
        SetProgressBar_2(0);
        return;
    }
    SetProgressBar_2(targetXP > 0 ? float(currentXP) / float(targetXP) : 1.0f);
    if (currentXP < targetXP) return;
    if (auto* gc = GameController::instance.get()) gc->NextLevel();
    SetProgressBar_2(0);
}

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
