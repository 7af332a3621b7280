/*
 * Writes the score, the best score and the pop-ups for combos and gained points. The running total
 * is kept in countFrom_: ScoreCountTo starts the CountTo routine, which adds a gain to it and
 * rolls the shown number up over one turn step. Each pop-up is ended by its key before it starts
 * again.
 */
#include "game/board/ScoreDisplay.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/services/SoundManager.h"

using eng::GameObject;

void ScoreDisplay::Reset(int best) {
    // Stopped before the zeros are written, or a count still running would put its old numbers
    // back on the next frame.
    owner_.StopRoutine("CountTo");
    countFrom_ = 0;
    ShowBest(best);
    ShowScore(0);
    if (auto* t = UI_BestTrophy.get()) {
        t->setEnabled(false);
        if (auto* light = t->gameObject()->Find("Light")) light->SetActive(false);
    }
}

void ScoreDisplay::ShowBest(int v) {
    if (auto* t = UI_BestScore.get()) t->text = std::to_string(v);
}

void ScoreDisplay::ShowScore(int v) {
    if (auto* t = UI_CurrentScore.get()) t->text = std::to_string(v);
}

void ScoreDisplay::ShowTrophy() {
    if (auto* t = UI_BestTrophy.get(); t && !t->enabled()) t->setEnabled(true);
}

void ScoreDisplay::ComboTextEffect(int, int combo) {
    if (auto* old = number_.get()) GameObject::Destroy(old);
    number_ = BoardView::ComboNumber(ComboNumberAt, combo, ComboNumber_image);
}

void ScoreDisplay::ShowCaption(const eng::SpritePtr& picture) {
    BoardView::KillPopUp("Combo");
    GameObject* box = UI_ComboBox.get();
    if (!box) return;
    box->SetActive(false);
    if (picture)
        if (auto* te = box->Find("TextEffect"))
            if (auto* img = te->GetComponent<eng::UIImage>()) img->sprite = picture;
    BoardView::PopUp(box, 0.8f, eng::Ease::OutBack, "Combo");
}

void ScoreDisplay::ComboAction(int count) {
    // From 12 on the caption stays the one of 11.
    size_t k = size_t(std::min(count, 11) - 2);
    // Pictures begin at a count of 2: 2 gives index 0, and 11 or 15 gives 9. A count below 2 wraps
    // to a huge index and gets no picture, and ShowCaption then keeps the sprite already there.
    eng::SpritePtr picture = k < TextEffect_image.size() ? TextEffect_image[k] : nullptr;
    if (auto* s = SoundManager::instance()) s->ComboSound(count < 10 ? count - 2 : 9);
    ShowCaption(picture);
}

void ScoreDisplay::OpeningCaption() { ShowCaption(OpeningCaption_image); }

void ScoreDisplay::ScoreAction(int count) {
    BoardView::KillPopUp("SCORE");
    GameObject* box = UI_Score.get();
    if (!box) return;
    box->SetActive(false);
    if (auto* t = box->GetComponent<eng::UIText>()) t->text = std::to_string(count);
    BoardView::PopUp(box, 2, eng::Ease::OutCubic, "SCORE");
}

void ScoreDisplay::ScoreCountTo(int target, int storedBest, bool practice) {
    owner_.StopRoutine("CountTo");
    owner_.StartRoutine("CountTo", CountTo(target, storedBest, practice));
}

eng::Routine ScoreDisplay::CountTo(int target, int storedBest, bool practice) {
    const float duration = BoardRules::kTurnStep;
    // Here target is the gain, not the total: from 120, a target of 30 counts up to 150.
    int start = countFrom_, end = eng::AddSaturated(start, target);
    // Moved on before the first wait, so a new gain that cuts this count short still starts from
    // the full total.
    countFrom_ = end;
    float timer = 0;
    while (timer < duration) {
        int shown = int(eng::Lerp(float(start), float(end), timer / duration));
        ShowScore(shown);
        if (!practice && storedBest <= shown) ShowBest(shown);
        co_await eng::NextFrame();
        timer += eng::Time::deltaTime();
    }
    // The last number shown in the loop falls short of the end, so the exact total is written
    // here.
    if (!practice && storedBest <= end) ShowBest(end);
    ShowScore(end);
}
