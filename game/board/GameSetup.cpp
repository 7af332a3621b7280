/*
 * Runs a game outside its turns: fills the labels at the start, feeds the input each frame and
 * starts the opening, the tutorial, the continue and the end as named routines. ReSetGame is the
 * common way back to an empty board: it stops all running work, clears flags, interface, view and
 * model, and only then may a new opening begin. CURRENT_STATE decides what is let in, with the
 * magnet key needing PLAY and the answers to a finished game needing FINISH. The editing calls
 * change model and view together, so that both know a bar by the same id.
 */
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"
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
    // Cleared only while it still points here, so a controller that woke later keeps its place
    // when this one goes.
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
    Item_Magnetic_Total = Entity::MagnetCount;
    ShowMagnets(0);
}

void GameController::Update() {
    // Made here on the first frame that finds none set. The alpha of its sprites is remembered
    // because ShowHint puts it back after killing their tweens.
    if (!Tutorial_Target && eng::Resources::Has("Prefabs/Tutorial_Target")) {
        Tutorial_Target = eng::Resources::Instantiate("Prefabs/Tutorial_Target");
        for (GameObject* child : Tutorial_Target->children())
            if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) targetAlpha_ = sr->color.a;
    }
    if (!Key_Select && eng::Resources::Has("Prefabs/Key_Select")) Key_Select = eng::Resources::Instantiate("Prefabs/Key_Select");
    keyboard_.outline = Key_Select;
    // Built anew each frame, since the state, the blocks and the tutorial's turn may have changed
    // since the last one. A tutorialTurn of -1 means that no tutorial is running.
    DragContext context{
        .playing = CURRENT_STATE == GAME_EVENT_TYPE::PLAY,
        .inputBlocked = inputBlocked_,
        .keysBlocked = keysBlocked(),
        .tutorialTurn = Tutorial_Flag ? Tutorial_Turn_Counter : -1,
        .tutorialBar = tutorialGlow_,
        .board = &model_.board,
        .view = &view_,
        .guide = MoveGuide.get(),
        .play = [this](int bar, int toX) { PlayMove(bar, toX); },
        .missed = [this] { TutorialMissed(); },
    };
    // The drag goes first: the keyboard is handed drag_ and must see what the pointer holds in
    // this frame.
    drag_.Update(context);
    keyboard_.Update(context, drag_, tutorialGlow_);
    if (eng::Input::GetKeyDown(eng::Key::M) && CURRENT_STATE == GAME_EVENT_TYPE::PLAY && !keysBlocked() && !drag_.held())
        Item_Magnetic();
    // The state needs no check here, as ShowHint itself refuses outside PLAY, in the tutorial and
    // while input is blocked.
    if (eng::Input::GetKeyDown(eng::Key::H) && !drag_.held()) ShowHint();
    // Runs after the inputs, so the hint is judged against the state and the board they leave
    // behind.
    UpdateHint();
}

void GameController::StartGame() {
    Entity::EnsureLoaded();
    LoadProgress();
    // 0 means the tutorial has not been started yet. The mark is stored as it starts, not when it
    // ends, so one left halfway does not come up here again.
    if (Entity::IsTutorial == 0) {
        events.tutorialStarting.Invoke();
        StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
        Entity::IsTutorial = 100;
        Entity::StoreInt("IsTutorial", 100);
        return;
    }
    // Waiting rows mean a game is already laid out; a second call must not start another opening
    // over it.
    if (!model_.pending.empty()) return;
    StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::StopBoardWork() {
    StopAllRoutines();
    for (auto& [id, bar] : view_.bars())
        if (bar) eng::Tween::KillTarget(bar->id());
}

// With `now` the ordinary opening starts at the end; without it the board stays empty for the
// caller to fill, as DoTutorial does.
void GameController::ReSetGame(bool now) {
    // Nothing may go on working on the board once it is cleared (restart and tutorial
    // buttons can land in the middle of a turn).
    StopBoardWork();
    // A held bar is let go while its object still exists; DestroyAll comes further down.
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
    model_.best = Entity::BestScore;
    // Only the value in memory goes to 0; the stored key keeps the last game's score until
    // StoreScore writes again.
    Entity::CurrentScore = 0;
    // Stage and experience are loaded, not zeroed: they outlast a restart, and only ResetStages
    // takes them back.
    LoadProgress();
    Combo30_GetItem = Combo5_GetItem = Combo15_GetItem = true;
    ShowBest(Entity::BestScore);
    ShowScore(model_.score);
    // Bars the magnet has pulled were released from the view, so DestroyAll would not reach them;
    // they are destroyed in here.
    ResetMagnetLook();
    eng::Tween::Kill("TutorialPulse");
    for (auto& cover : UI_Tutorial_Cover)
        if (cover) {
            cover->SetActive(false);
            cover->transform().setLocalScale({1, 1, 1});
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) g->alpha = 0;
        }
    if (GameObject* done = UI_Tutorial_Done.get()) {
        eng::Tween::KillTarget(done->id());
        if (auto* g = done->GetComponent<eng::AlphaGroup>()) {
            eng::Tween::KillTarget(g->id());
            g->alpha = 0;
        }
        done->SetActive(false);
    }
    // Must come before DestroyAll, because it looks up the hinted bar in the view to put its glow
    // out.
    HideHint();
    // Needed besides HideHint, which returns early when no hint is lit and would leave the
    // tutorial's own outline standing.
    HideTutorialTarget();
    tutorialGlow_ = -1;
    keyboard_.Clear();
    view_.DestroyAll();
    BoardRules::ClearBars(model_);
    disarmed_ = false;
    if (auto* l = Level.get()) l->ResetTutorial();
    // Has to be the last step: StopBoardWork above would stop the routine, and the clearing would
    // take its rows.
    if (now) StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::ReStart() { StartRoutine("ReStartAction", ReStartAction()); }

// Plays the tutorial whatever Entity::IsTutorial says, and leaves that mark alone.
void GameController::DoTutorial() {
    ReSetGame(false);
    StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
}

// A game that is over takes one answer, the continue or the end; a late or second one would
// run on a board in play (the end throws every bar off while the turn goes on).
void GameController::DoContinue() {
    if (CURRENT_STATE != GAME_EVENT_TYPE::FINISH) return;
    // Leaves FINISH before the routine starts, so a second press, or GameFinal right after this,
    // finds the game already answered.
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
    // Only plain bars get a random picture; bombs, hard bars and, with no Level set, all bars keep
    // the one they came with. The draw uses Cosmetic, not the Shared generator that MagnetPull is
    // given.
    const Leveling* l = Level.get();
    for (auto& b : bars)
        if (l && !b.bomb && !b.hard) b.picture = eng::Random::Cosmetic().Range(0, int(l->Pictures(b.length).size()));
    return bars;
}

void GameController::ClearBars() {
    view_.DestroyAll();
    BoardRules::ClearBars(model_);
}

// Replaces the row. A y outside the board returns false before anything has changed.
bool GameController::SetRow(int y, const std::vector<Rows::Bar>& bars) {
    if (y < 0 || y >= BoardRules::kHeight) return false;
    std::vector<Rows::Bar> row = Pictured(bars);
    std::vector<int> removed;
    std::vector<int> ids = BoardRules::SetRow(model_, y, row, &removed);
    // The objects of the bars that made way go first, then each new id gets its object from the
    // entry of `row` with the same index.
    for (int id : removed)
        if (auto bar = view_.Release(id)) GameObject::Destroy(bar.get());
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], float(y), Level.get());
    return true;
}

void GameController::AppendPending(const std::vector<Rows::Bar>& bars) {
    // Listed from the right, like made rows; each waiting row sits one lower.
    std::vector<Rows::Bar> row = Pictured(std::vector<Rows::Bar>(bars.rbegin(), bars.rend()));
    // Worked out before the model takes the row, which would otherwise count itself. With nothing
    // waiting it lands at -1.5, with two rows waiting at -3.5.
    float y = -1.5f - float(model_.pending.size());
    std::vector<int> ids = BoardRules::AppendPending(model_, row);
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], y, Level.get());
}
