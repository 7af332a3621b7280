#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "game/progress/Progress.h"

class GameController;

// The experience bar: shows the board's experience towards the target and the stage numbers,
// as the board announces them. It only shows: the level-up is the rules'.
class LevelProgressBar : public eng::Component {
public:
    eng::Ref<eng::UIText> textLevel_1, textLevel_2;
    eng::Ref<eng::UIImage> progressBarImage;
    eng::Ref<eng::RectTransform> progressBarImage_2;
    int targetXP = kExperienceTarget;

    // Shows the board's progress from now on.
    void Follow(GameController* board);
    // The fill for `currentXP` of the target (full at the target, however far beyond).
    void SetLevelProgress(int currentXP);
    void SetProgressBar_2(float progressFloat);
    void SetLevelsNumbers(int level_1, int level_2);
    void SetTargetXP(int t) { targetXP = t; }
    const char* TypeName() const override { return "LevelProgressBar"; }

private:
    eng::Subscription progress_;
};
