#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/progress/Entity.h"
#include "game/rows/Leveling.h"

// The board's life around the turns: loading, the opening, restart, tutorial, continue, the
// end, and the editing calls tools use.

using eng::GameObject;

void GameController::Awake() {
    eng::Time::setTargetFrameRate(60);
    instance = this;
}

void GameController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void GameController::Start() {
    Entity::EnsureLoaded();
    ShowBest(Entity::BestScore);
    // The board is not stored, so neither is a running score: a new process starts at 0. The
    // stored "CurrentScore" stays for the result panel of the last finished game.
    model_.score = 0;
    countFrom_ = 0;
    ShowScore(model_.score);
    CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    model_.best = Entity::BestScore;
    LoadProgress();
    AnnounceProgress();
}

void GameController::Update() {
    DragContext context{
        .playing = CURRENT_STATE == GAME_EVENT_TYPE::PLAY,
        .inputBlocked = inputBlocked_,
        .tutorialTurn = Tutorial_Flag ? Tutorial_Turn_Counter : -1,
        .board = &model_.board,
        .view = &view_,
        .guide = MoveGuide.get(),
        .play = [this](int bar, int toX) { PlayMove(bar, toX); },
    };
    drag_.Update(context);
}

void GameController::StartGame() {
    Entity::EnsureLoaded();
    LoadProgress();
    if (Entity::IsTutorial == 0) {
        StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
        Entity::IsTutorial = 100;
        Entity::StoreInt("IsTutorial", 100);
        return;
    }
    if (!model_.pending.empty()) return;
    StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::StopBoardWork() {
    StopAllRoutines();
    for (auto& [id, bar] : view_.bars())
        if (bar) eng::Tween::KillTarget(bar->id());
}

void GameController::ReSetGame(bool now) {
    // Nothing may go on working on the board once it is cleared (restart and tutorial
    // buttons can land in the middle of a turn).
    StopBoardWork();
    drag_.Drop();
    CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    Delete_Line_Counter = 0;
    model_.combo = 0;
    model_.gameOver = false;
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    if (auto* t = UI_BestTrophy.get()) {
        t->setEnabled(false);
        if (auto* light = t->gameObject()->Find("Light")) light->SetActive(false);
    }
    Entity::EnsureLoaded();
    model_.score = 0;
    countFrom_ = 0;
    Tutorial_Flag = false;
    model_.canContinue = true;
    Tutorial_Counter = 0;
    Tutorial_Turn_Counter = 0;
    AllClearAgain_flag = false;
    Item_Magnetic_Total = 0;
    model_.best = Entity::BestScore;
    Entity::CurrentScore = 0;
    LoadProgress();
    Combo30_GetItem = Combo5_GetItem = Combo15_GetItem = true;
    ShowBest(Entity::BestScore);
    ShowScore(model_.score);
    if (auto* btn = UI_Magnetic_Item_Btn.get()) {
        if (auto* on = btn->Find("BtnItemMagetic_On"))
            if (auto* img = on->GetComponent<eng::UIImage>()) eng::Tween::Fade(img, 0, {.duration = 0});
        if (auto* c = btn->Find("ItemCounter"))
            if (auto* t = c->GetComponent<eng::UIText>()) t->text = std::to_string(Item_Magnetic_Total);
        if (auto* a = btn->GetComponent<eng::Animator>()) a->Play("Default");
    }
    for (auto& cover : UI_Tutorial_Cover)
        if (cover) {
            cover->SetActive(false);
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) g->alpha = 0;
        }
    view_.DestroyAll();
    BoardRules::ClearBars(model_);
    disarmed_ = false;
    if (auto* l = Level.get()) l->ResetTutorial();
    if (now) StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::ReStart() { StartRoutine("ReStartAction", ReStartAction()); }

void GameController::DoTutorial() {
    ReSetGame(false);
    StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
}

// A game that is over takes one answer, the continue or the end; a late or second one would
// run on a board in play (the end throws every bar off while the turn goes on).
void GameController::DoContinue() {
    if (CURRENT_STATE != GAME_EVENT_TYPE::FINISH) return;
    CURRENT_STATE = GAME_EVENT_TYPE::WATING;
    StartRoutine("ContinueYesAction", ContinueYesAction());
}
void GameController::GameFinal() {
    if (CURRENT_STATE != GAME_EVENT_TYPE::FINISH) return;
    CURRENT_STATE = GAME_EVENT_TYPE::NONE;
    StartRoutine("GameFinalActive", GameFinalActive());
}

bool GameController::IsFullRowAt(int y) const { return model_.board.RowFull(y); }

bool GameController::warningShown() const { return UI_WarningArea && UI_WarningArea->activeSelf(); }

// ---- editing calls ---------------------------------------------------------------------------

std::vector<Rows::Bar> GameController::Pictured(std::vector<Rows::Bar> bars) const {
    const Leveling* l = Level.get();
    for (auto& b : bars)
        if (l && !b.bomb && !b.hard) b.picture = eng::Random::Cosmetic().Range(0, int(l->Pictures(b.length).size()));
    return bars;
}

void GameController::ClearBars() {
    view_.DestroyAll();
    BoardRules::ClearBars(model_);
}

bool GameController::SetRow(int y, const std::vector<Rows::Bar>& bars) {
    if (y < 0 || y >= BoardRules::kHeight) return false;
    std::vector<Rows::Bar> row = Pictured(bars);
    std::vector<int> removed;
    std::vector<int> ids = BoardRules::SetRow(model_, y, row, &removed);
    for (int id : removed)
        if (auto bar = view_.Release(id)) GameObject::Destroy(bar.get());
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], float(y), Level.get());
    return true;
}

void GameController::AppendPending(const std::vector<Rows::Bar>& bars) {
    // Listed from the right, like made rows; each waiting row sits one lower.
    std::vector<Rows::Bar> row = Pictured(std::vector<Rows::Bar>(bars.rbegin(), bars.rend()));
    float y = -1.5f - float(model_.pending.size());
    std::vector<int> ids = BoardRules::AppendPending(model_, row);
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], y, Level.get());
}
