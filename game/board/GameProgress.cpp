/*
 * Keeps experience and stage in step between the model the rules work on, the Entity values in
 * memory and the stored keys. The model changes first and is copied to Entity before the screens
 * hear of it through events. A full level runs from GainExperience into NextLevel, which also
 * hands out a magnet. The score labels go their own way: CountTo runs them from countFrom_ to the
 * new total over several frames, so they can lag behind model_.score.
 */
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/progress/Entity.h"
#include "game/services/Global.h"
#include "game/services/GameReports.h"
#include "game/services/SoundManager.h"

// Progress: the score and its count-up, the best, experience and stages, the achievements,
// and the keys they are stored under.

using eng::GameObject;

void GameController::ShowBest(int v) {
    if (auto* t = UI_BestScore.get()) t->text = std::to_string(v);
}
void GameController::ShowScore(int v) {
    if (auto* t = UI_CurrentScore.get()) t->text = std::to_string(v);
}

// Copies one way, from Entity into the model, so whatever changes experience or stage must write
// Entity too or the next load undoes it.
void GameController::LoadProgress() {
    Entity::EnsureLoaded();
    model_.xp = Entity::currentXP;
    model_.stage = Entity::currentStage;
}

void GameController::AnnounceProgress() { events.progressChanged(model_.xp, model_.stage); }

void GameController::StoreScore() {
    if (Tutorial_Flag) return;  // practice points: the next game starts from 0 anyway
    Entity::CurrentScore = model_.score;
    Entity::StoreInt("CurrentScore", model_.score);
}

// Both branches leave Entity::currentXP at the value to keep (NextLevel sets it to 0), so the one
// store at the end serves both.
void GameController::GainExperience(int amount) {
    Entity::EnsureLoaded();
    if (BoardRules::GainExperience(model_, amount)) {
        NextLevel();
    } else {
        Entity::currentXP = model_.xp;
        AnnounceProgress();
    }
    Entity::StoreInt("CurrentXP", Entity::currentXP);
}

// The model goes first because the stage stored and announced below is read from it. Here the
// experience is set to 0 in memory only; its key is written by GainExperience after this returns.
// With a full hand AwardMagnets adds nothing, but the level-up still counts.
void GameController::NextLevel() {
    Entity::EnsureLoaded();
    BoardRules::LevelUp(model_);
    Entity::currentStage = model_.stage;
    Entity::StoreInt("CurrentStage", Entity::currentStage);
    Entity::currentXP = 0;
    AnnounceProgress();
    AwardMagnets(1);  // every level-up brings a magnet
    GameReports::StageReached(model_.stage);
    events.levelledUp(model_.stage);
}

void GameController::ResetStages() {
    Entity::EnsureLoaded();
    BoardRules::ResetStages(model_);
    Entity::currentXP = 0;
    Entity::currentStage = 1;
    Entity::StoreInt("CurrentStage", 1);
    Entity::StoreInt("CurrentXP", 0);
    // Comes last, so that listeners get the model's values after the reset.
    AnnounceProgress();
}

// Each achievement has a band of scores, not just a threshold: 850 records the first, 1500 lies
// between two bands and records none.
void GameController::ScoreAchievements() {
    Global* g = Global::instance();
    if (!g || Tutorial_Flag) return;
    int s = model_.score;
    if (s >= 800 && s < 1000) g->RecordAchievement_achievement_elementary_level_license();
    else if (s >= 2000 && s < 2200) g->RecordAchievement_achievement_junior_level_license();
    else if (s >= 5000 && s < 5200) g->RecordAchievement_achievement_senior_level_license();
    else if (s >= 7500 && s < 7700) g->RecordAchievement_achievement_expert_level_license();
    else if (s >= 10000 && s < 10200) g->RecordAchievement_achievement_master_of_block();
    else if (s >= 20000 && s < 20200) g->RecordAchievement_achievement_god_of_block();
}

// The first band holds 2 to 4 and the others five counts each; a count of 1, or of 25 and more,
// records nothing.
void GameController::ComboAchievements(int count) {
    Global* g = Global::instance();
    if (Tutorial_Flag || !g) return;
    if (count >= 2 && count <= 4) g->RecordAchievement_achievement_1st_combo();
    else if (count >= 5 && count <= 9) g->RecordAchievement_achievement_5_combo_complete();
    else if (count >= 10 && count <= 14) g->RecordAchievement_achievement_10_combo_complete();
    else if (count >= 15 && count <= 19) g->RecordAchievement_achievement_15_combo_complete();
    else if (count >= 20 && count <= 24) g->RecordAchievement_achievement_20_combo_complete();
}

void GameController::ComboTextEffect(int y, int combo) { BoardView::ComboNumber(y, combo, ComboNumber_image); }

void GameController::ComboAction(int count) {
    BoardView::KillPopUp("Combo");
    GameObject* box = UI_ComboBox.get();
    if (box) {
        box->SetActive(false);
        if (count < 12)
            if (auto* te = box->Find("TextEffect"))
                if (auto* img = te->GetComponent<eng::UIImage>()) {
                    // A combo of 2 takes picture 0 and one of 11 takes picture 9. A count below 2
                    // wraps to a huge index, which the size check turns away. From 12 on the box
                    // keeps the sprite it had.
                    size_t k = size_t(count - 2);
                    if (k < TextEffect_image.size()) img->sprite = TextEffect_image[k];
                }
    }
    if (auto* s = SoundManager::instance()) s->ComboSound(count < 10 ? count - 2 : 9);
    if (box) BoardView::PopUp(box, 0.8f, eng::Ease::OutBack, "Combo");
    ComboAchievements(count);
}

void GameController::ScoreAction(int count) {
    BoardView::KillPopUp("SCORE");
    GameObject* box = UI_Score.get();
    if (!box) return;
    box->SetActive(false);
    if (auto* t = box->GetComponent<eng::UIText>()) t->text = std::to_string(count);
    BoardView::PopUp(box, 2, eng::Ease::OutCubic, "SCORE");
}

void GameController::ScoreCountTo(int target) {
    // The points are in the model already; a newer count starts where the cut one would end.
    StopRoutine("CountTo");
    StartRoutine("CountTo", CountTo(target));
}

// `target` is the amount to add, not the total: from 100 with 40 the count ends at 140.
eng::Routine GameController::CountTo(int target) {
    const float duration = BoardRules::kTurnStep;
    int start = countFrom_, end = eng::AddSaturated(start, target);
    // Moved on before the first wait, so a count cut by StopRoutine has already left its end
    // behind for the next one.
    countFrom_ = end;
    Entity::EnsureLoaded();
    // The tutorial's points count up on the score alone: they are no best to show.
    bool practice = Tutorial_Flag;
    // Read once, so the whole count is judged against the same best. With a best of 120 and a
    // count from 100 to 140, the best label stands still until 120 is shown and then climbs with
    // the score.
    int storedBest = Entity::BestScore;
    float timer = 0;
    while (timer < duration) {
        int shown = int(eng::Lerp(float(start), float(end), timer / duration));
        ShowScore(shown);
        if (!practice && storedBest <= shown) ShowBest(shown);
        co_await eng::NextFrame();
        timer += eng::Time::deltaTime();
    }
    // The loop ends once the time is up without showing the last value, so the exact end is
    // written here.
    if (!practice && storedBest <= end) ShowBest(end);
    ShowScore(end);
}
