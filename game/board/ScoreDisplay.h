#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

// The score as the player sees it: the labels of the score and the best (counted up beside
// the turn), the trophy once the stored best is passed, and a turn's captions. The captions
// stack in the middle of the board, each kind in a place of its own: the combo caption (or the
// opening's) on top, the score pop-up under it, the combo number under that; a newer caption
// replaces the one of its kind, so captions never pile up. It shows what the board reports;
// it decides nothing.
class ScoreDisplay {
public:
    explicit ScoreDisplay(eng::Component& owner) : owner_(owner) {}

    // Scene references.
    eng::Ref<eng::UIText> UI_BestScore, UI_CurrentScore;
    eng::Ref<eng::GameObject> UI_ComboBox, UI_Score;
    eng::Ref<eng::Animator> UI_BestTrophy;
    std::vector<eng::SpritePtr> TextEffect_image, ComboNumber_image;
    eng::SpritePtr OpeningCaption_image;  // over rows a game's opening cleared by itself
    // Where the combo number pops up (world units), under the score pop-up.
    eng::Vec2 ComboNumberAt{3.5f, 4.4f};

    // A new game: the best, a score of 0, no trophy.
    void Reset(int best);
    void ShowBest(int v);
    void ShowScore(int v);
    // The trophy lights up once the game's score passes the stored best.
    void ShowTrophy();

    // The combo number of a deleted row (`y`, kept for the callers); only the latest one shows.
    void ComboTextEffect(int y, int combo);
    void ComboAction(int count);
    // The caption of rows the opening cleared, in the combo caption's place.
    void OpeningCaption();
    void ScoreAction(int count);
    // Counts the score label up by `target` (routine "CountTo"); a newer count starts where the
    // cut one would have ended. `practice`: the tutorial's points, never shown as a best.
    void ScoreCountTo(int target, int storedBest, bool practice);

private:
    eng::Routine CountTo(int target, int storedBest, bool practice);
    void ShowCaption(const eng::SpritePtr& picture);
    eng::Component& owner_;
    int countFrom_ = 0;  // the score the label counts up from
    eng::Ref<eng::GameObject> number_;  // the combo number on show
};
