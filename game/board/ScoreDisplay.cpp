#include "game/board/ScoreDisplay.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/board/BoardModel.h"
#include "game/board/BoardView.h"
#include "game/services/SoundManager.h"

using eng::GameObject;

void ScoreDisplay::Reset(int best) {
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

void ScoreDisplay::ComboTextEffect(int y, int combo) { BoardView::ComboNumber(y, combo, ComboNumber_image); }

void ScoreDisplay::ComboAction(int count) {
    BoardView::KillPopUp("Combo");
    GameObject* box = UI_ComboBox.get();
    if (box) {
        box->SetActive(false);
        if (count < 12)
            if (auto* te = box->Find("TextEffect"))
                if (auto* img = te->GetComponent<eng::UIImage>()) {
                    size_t k = size_t(count - 2);
                    if (k < TextEffect_image.size()) img->sprite = TextEffect_image[k];
                }
    }
    if (auto* s = SoundManager::instance()) s->ComboSound(count < 10 ? count - 2 : 9);
    if (box) BoardView::PopUp(box, 0.8f, eng::Ease::OutBack, "Combo");
}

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
    int start = countFrom_, end = eng::AddSaturated(start, target);
    countFrom_ = end;
    float timer = 0;
    while (timer < duration) {
        int shown = int(eng::Lerp(float(start), float(end), timer / duration));
        ShowScore(shown);
        if (!practice && storedBest <= shown) ShowBest(shown);
        co_await eng::NextFrame();
        timer += eng::Time::deltaTime();
    }
    if (!practice && storedBest <= end) ShowBest(end);
    ShowScore(end);
}
