#include "game/board/GameController.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/tween/Tween.h"
#include "game/board/TutorialScript.h"
#include "game/rows/Leveling.h"
#include "game/services/GameReports.h"
#include "game/services/Global.h"
#include "game/services/SoundManager.h"

// The board's life: loading, the opening, the turns, restart, tutorial, continue, the end, the
// magnet, and the editing calls tools use. Every decision is the rules'; this plays them on the
// model, stores the progress they make and lets the parts show them.

using eng::GameObject;
using eng::Ref;

// The row maker as the rules' source of rows.
class GameController::SceneRows : public RowSource {
public:
    explicit SceneRows(Leveling* level) : level_(level) {}
    std::vector<Rows::Bar> NextRow() override { return level_ ? level_->LineReturn(0) : std::vector<Rows::Bar>{}; }
    std::vector<Rows::Bar> NextTutorialRow() override {
        return level_ ? level_->TutorialLineReturn() : std::vector<Rows::Bar>{};
    }

private:
    Leveling* level_;
};

namespace {
void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}
eng::Rng& Looks() { return eng::Random::Cosmetic(); }
}  // namespace

GameController::GameController()
    : turn(*this, view_, scoreDisplay, magnet),
      scoreDisplay(*this),
      tutorialDirector(*this, view_),
      magnet(*this),
      hintGuide(view_, tutorialDirector) {
    eng::Time::setTargetFrameRate(60);
    turn.gained = [this](const BoardRules::Gain& g, int magnetsShown) { Gained(g, magnetsShown); };
    turn.reached = [this](Achievement a) { Reached(a); };
}

// ---- progress ------------------------------------------------------------------------------

const Progress& GameController::Stored() const {
    static const Progress none;
    return progress ? progress->get() : none;
}

// What the rules changed of the progress is stored as soon as they have decided it; the screens
// see it as the turn shows it.
void GameController::StoreProgress(int scoreBefore) {
    if (!progress) return;
    progress->Change([&](Progress& p) {
        p.xp = model_.xp;
        p.stage = model_.stage;
        p.magnets = model_.magnets;
        // The tutorial's points are practice: the next game starts from 0 anyway.
        if (!model_.tutorial && model_.score != scoreBefore) p.score = model_.score;
    });
}

void GameController::AnnounceProgress() { events.progressChanged(model_.xp, model_.stage); }

void GameController::Gained(const BoardRules::Gain& g, int magnetsShown) {
    events.progressChanged(g.xp, g.stage);
    if (!g.levelUp) return;
    if (g.magnets > 0) magnet.Awarded(magnetsShown);
    GameReports::StageReached(g.stage);
    events.levelledUp(g.stage);
}

void GameController::Reached(Achievement a) {
    if (auto* g = Global::instance()) g->RecordAchievement(a);
}

void GameController::AnnounceMagnets(const BoardRules::TurnReport& report) {
    int delta = 0;
    for (const BoardRules::TurnStep& step : report.steps) {
        if (auto* d = std::get_if<BoardRules::Deleted>(&step))
            for (const auto& g : d->gains) delta += g.magnets;
        if (auto* a = std::get_if<BoardRules::MagnetsAwarded>(&step)) delta += a->magnets;
        if (std::holds_alternative<BoardRules::Pulled>(step)) --delta;
    }
    if (delta != 0) events.magnetsChanged(delta);
}

TurnAnimator::WalkPtr GameController::Show(BoardRules::TurnReport report, int scoreBefore, bool opening) {
    StoreProgress(scoreBefore);
    AnnounceMagnets(report);
    TurnAnimator::Setup setup{.practice = model_.tutorial, .storedBest = Stored().best, .opening = opening};
    return turn.Begin(std::move(report), setup, model_.magnets, Level.get());
}

void GameController::NextLevel() {
    int magnets = BoardRules::LevelUp(model_);
    StoreProgress(model_.score);
    if (magnets > 0) events.magnetsChanged(magnets);
    AnnounceProgress();
    if (magnets > 0) magnet.Awarded(model_.magnets);
    GameReports::StageReached(model_.stage);
    events.levelledUp(model_.stage);
}

void GameController::ResetStages() {
    BoardRules::ResetStages(model_);
    StoreProgress(model_.score);
    AnnounceProgress();
}

// ---- life ------------------------------------------------------------------------------------

void GameController::SetState(GAME_EVENT_TYPE s) {
    if (CURRENT_STATE == s) return;
    CURRENT_STATE = s;
    events.stateChanged(s);
}

void GameController::Start() {
    if (!progress) progress = gameObject()->GetComponent<PlayerProgress>();
    if (!progress) progress = gameObject()->AddComponent<PlayerProgress>();
    // A best the player saw must not be lost to the app quitting or being sent away.
    eng::Ref<GameController> self(this);
    persist_ = eng::Engine::persist().Subscribe([self] {
        if (self) self->KeepBest();
    });
    startBest_ = Stored().best;
    // The board is not stored, so neither is a running score: a new process starts at 0. The
    // stored "CurrentScore" stays for the result panel of the last finished game.
    BoardRules::NewGame(model_);
    BoardRules::TakeProgress(model_, Stored());
    SetState(GAME_EVENT_TYPE::NONE);
    scoreDisplay.Reset(model_.best);
    AnnounceProgress();
    magnet.Show(model_.magnets, 0);
}

void GameController::Update() {
    tutorialDirector.EnsureTarget();
    if (!Key_Select && eng::Resources::Has("Prefabs/Key_Select")) Key_Select = eng::Resources::Instantiate("Prefabs/Key_Select");
    keyboard_.outline = Key_Select;
    DragContext context{
        .playing = CURRENT_STATE == GAME_EVENT_TYPE::PLAY,
        .inputBlocked = inputBlocked_,
        .keysBlocked = keysBlocked(),
        .tutorialTurn = model_.tutorial ? model_.tutorialTurn : -1,
        .tutorialBar = tutorialDirector.glowBar(),
        .board = &model_.board,
        .view = &view_,
        .guide = MoveGuide.get(),
        .play = [this](int bar, int toX) { PlayMove(bar, toX); },
        .missed = [this] { tutorialDirector.Missed(model_.tutorialTurn); },
    };
    drag_.Update(context);
    keyboard_.Update(context, drag_, tutorialDirector.glowBar());
    hintGuide.Update(model_, CURRENT_STATE == GAME_EVENT_TYPE::PLAY, model_.tutorial);
    magnet.SetAvailable(!model_.tutorial);
}

void GameController::StartGame() {
    // A game under way goes on (the title's PLAY after "back to title"), also while the
    // first-game tutorial is still due: its rows must not rise into a board in play.
    if (!model_.pending.empty()) return;
    BoardRules::TakeProgress(model_, Stored());
    startBest_ = Stored().best;
    if (rules.tutorial && Stored().tutorial == 0) {
        events.tutorialStarting.Invoke();
        StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
        if (progress) progress->Change([](Progress& p) { p.tutorial = 100; });
        return;
    }
    StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

void GameController::StopBoardWork() {
    StopAllRoutines();
    for (auto& [id, bar] : view_.bars())
        if (bar) eng::Tween::KillTarget(bar->id());
}

void GameController::ReSetGame(bool now) {
    // A game thrown away (restart, tutorial) keeps the best it reached.
    KeepBest();
    // Nothing may go on working on the board once it is cleared (restart and tutorial
    // buttons can land in the middle of a turn).
    StopBoardWork();
    drag_.Drop();
    SetState(GAME_EVENT_TYPE::NONE);
    turn.HideWarning();
    BoardRules::NewGame(model_);
    BoardRules::TakeProgress(model_, Stored());
    startBest_ = Stored().best;
    scoreDisplay.Reset(model_.best);
    magnet.Reset(model_.magnets);
    tutorialDirector.Reset();
    hintGuide.Hide();
    keyboard_.Clear();
    view_.DestroyAll();
    disarmed_ = false;
    if (auto* l = Level.get()) l->ResetTutorial();
    if (now) StartRoutine("StartHurdleUpdate", StartHurdleUpdate());
}

// A restart throws off the board as it stands: whatever else was working on it stops first.
void GameController::ReStart() {
    StopBoardWork();
    SetState(GAME_EVENT_TYPE::WATING);
    StartRoutine("ReStartAction", ReStartAction());
}

void GameController::DoTutorial() {
    ReSetGame(false);
    StartRoutine("StartToturialHurdleUpdate", StartToturialHurdleUpdate());
}

// A game that is over takes one answer, the continue or the end; a late or second one would
// run on a board in play (the end throws every bar off while the turn goes on).
void GameController::DoContinue() {
    if (CURRENT_STATE != GAME_EVENT_TYPE::FINISH) return;
    SetState(GAME_EVENT_TYPE::WATING);
    StartRoutine("ContinueYesAction", ContinueYesAction());
}

void GameController::GameFinal() {
    if (CURRENT_STATE != GAME_EVENT_TYPE::FINISH) return;
    SetState(GAME_EVENT_TYPE::NONE);
    StartRoutine("GameFinalActive", GameFinalActive());
}

bool GameController::IsFullRowAt(int y) const { return model_.board.RowFull(y); }

bool GameController::warningShown() const { return turn.UI_WarningArea && turn.UI_WarningArea->activeSelf(); }

// ---- the sequences ---------------------------------------------------------------------------

void GameController::PlayMove(int bar, int toX) {
    if (bar < 0 || size_t(bar) >= model_.board.bars.size()) return;
    const BoardRules::Bar& b = model_.board.bars[size_t(bar)];
    StartRoutine("BlockSetup", BlockSetup({b.x, b.y, toX}));
}

eng::Routine GameController::Rises(TurnAnimator::WalkPtr w) {
    while (const BoardRules::Rose* r = w->Peek<BoardRules::Rose>())
        co_await StartRoutine(r->tutorial ? "TutorialHurdleUpdate" : "HurdleUpdate", turn.HurdleUpdate(w));
}

eng::Routine GameController::BlockSetup(BoardRules::Move move) {
    SetState(GAME_EVENT_TYPE::WATING);
    hintGuide.Hide();
    if (model_.tutorial) tutorialDirector.MoveStarted();
    int scoreBefore = model_.score;
    SceneRows rows(Level.get());
    TurnAnimator::WalkPtr w = Show(BoardRules::PlayTurn(model_, move, rows), scoreBefore);
    w->Take<BoardRules::Moved>();
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    co_await StartRoutine("Rises", Rises(w));
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    if (w->Peek<BoardRules::Refill>()) co_await StartRoutine("AllClearAgain", turn.AllClearAgain(w));
    if (!model_.tutorial && Stored().best < model_.score) scoreDisplay.ShowTrophy();
    co_await StartRoutine("WarningCheck", turn.WarningCheck(w));
    co_await StartRoutine("EndCheck", turn.EndCheck(w));
    drag_.Clear();
    if (const BoardRules::Reached* r = w->Take<BoardRules::Reached>()) Reached(r->achievement);
    if (!model_.gameOver) {
        while (const BoardRules::MagnetsAwarded* a = w->Take<BoardRules::MagnetsAwarded>())
            co_await StartRoutine("Item_Get_Magnetic_Act", turn.Item_Get_Magnetic_Act(w, a->magnets));
        SetState(GAME_EVENT_TYPE::PLAY);
    } else {
        SetState(GAME_EVENT_TYPE::FINISH);
        StartRoutine("EndAction", EndAction());
    }
    events.turnEnded();
    if (model_.tutorial && !model_.gameOver) {
        // A board on which no bar can make the next scripted move ends the tutorial early
        // rather than leave the player without a move.
        if (model_.tutorialTurn < TutorialScript::kMoves && LightTutorialMove()) {
            tutorialDirector.ShowCover(model_.tutorialTurn);
        } else {
            SetState(GAME_EVENT_TYPE::WATING);
            tutorialDirector.WellDone([this] { ReSetGame(true); });
        }
    }
}

bool GameController::LightTutorialMove() {
    bool lit = tutorialDirector.LightMove(model_.board, model_.tutorialTurn);
    keyboard_.Prefer(tutorialDirector.glowBar(), drag_);
    return lit;
}

eng::Routine GameController::StartHurdleUpdate() {
    model_.canContinue = rules.continueOffer;
    events.gameStarting();
    GameReports::GameStarted(model_.stage);
    SceneRows rows(Level.get());
    TurnAnimator::WalkPtr w = Show(BoardRules::PlayOpening(model_, rows), model_.score, true);
    co_await StartRoutine("Rises", Rises(w));
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    co_await StartRoutine("AllClearAgain", turn.AllClearAgain(w));
    SetState(GAME_EVENT_TYPE::PLAY);
}

eng::Routine GameController::StartToturialHurdleUpdate() {
    if (auto* l = Level.get()) l->MakeTutorialBlock();
    SceneRows rows(Level.get());
    TurnAnimator::WalkPtr w = Show(BoardRules::PlayTutorialOpening(model_, rows), model_.score);
    GameReports::TutorialStarted();
    co_await StartRoutine("Rises", Rises(w));
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    tutorialDirector.ShowCover(0);
    LightTutorialMove();
    SetState(GAME_EVENT_TYPE::PLAY);
}

eng::Routine GameController::EndAction() {
    turn.HideWarning();
    if (model_.canContinue) {
        for (int id : BoardRules::CollectBars(model_.board))
            BoardView::FadeImage(view_.Of(id), 0.4f, 0.5f, Looks().Range(0.0f, 0.5f));
        co_await eng::Wait(1.1f);
        events.stackReachedTop();
    } else {
        GameFinal();
    }
}

eng::Routine GameController::ContinueYesAction() {
    turn.HideWarning();
    TurnAnimator::WalkPtr w = Show(BoardRules::PlayContinue(model_), model_.score);
    std::vector<Ref<GameObject>> middle;
    if (const BoardRules::Continued* c = w->Take<BoardRules::Continued>()) {
        for (int id : c->shown) BoardView::FadeImage(view_.Find(id), 1.0f, 0.5f, Looks().Range(0.0f, 0.5f));
        for (int id : c->taken) middle.push_back(view_.Find(id));
    }
    co_await eng::Wait(1.0f);
    TurnAnimator::BurstSound();
    for (auto& bar : middle) {
        BoardView::SetColliders(bar.get(), false);
        BoardView::FlyOffBar(bar.get(), BoardView::FlyOff::A);
    }
    co_await eng::Wait(0.5f);
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    events.continued();
    SetState(GAME_EVENT_TYPE::PLAY);
}

eng::Routine GameController::GameFinalActive() {
    disarmed_ = true;
    co_await StartRoutine("ThrowOffOneByOne", turn.ThrowOffOneByOne(turn.DisarmBoard(model_, true)));
    co_await eng::Wait(0.9f);
    const int score = model_.score;
    BoardRules::GameEnd end;
    // Judged against the best that stood when the game began: a best already stored from this
    // game (left for a while, the app sent away) is its own, not one it must beat.
    if (progress)
        progress->Change([&](Progress& p) {
            int best = startBest_;
            if (!model_.tutorial) end = BoardRules::EndGame(score, best);
            p.best = std::max(p.best, best);
            p.score = score;
        });
    if (!model_.tutorial) GameReports::GameEnded(score, end.bestRaised);
    events.gameEnded(score, end.newRecord);
}

eng::Routine GameController::ReStartAction() {
    co_await eng::Wait(0.5f);
    disarmed_ = true;
    co_await StartRoutine("ThrowOffOneByOne", turn.ThrowOffOneByOne(turn.DisarmBoard(model_, false)));
    co_await eng::Wait(1.0f);
    ReSetGame(true);
}

// ---- the magnet ----------------------------------------------------------------------------

void GameController::Item_Get_Magnetic() { StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(2)); }

eng::Routine GameController::Item_Get_Magnetic_Act(int add_num) {
    if (int taken = BoardRules::AwardMagnets(model_, add_num); taken > 0) {
        StoreProgress(model_.score);
        events.magnetsChanged(taken);
        magnet.Awarded(model_.magnets);
    }
    co_return;
}

void GameController::KeepBest() {
    if (!progress || model_.tutorial || model_.score <= Stored().best) return;
    const int score = model_.score;
    progress->Change([score](Progress& p) { p.best = score; });
}

bool GameController::GameUnderWay() const { return !model_.tutorial && !model_.pending.empty(); }

namespace {
// The board's own sequences: while one of them runs, the board is not free for another.
enum SequenceBit : unsigned {
    kRestart = 1u << 0,
    kFinal = 1u << 1,
    kEnd = 1u << 2,
    kContinue = 1u << 3,
    kTutorialEnd = 1u << 4,
    kMagnet = 1u << 5,
    kTurn = 1u << 6,
    kOpening = 1u << 7,
};
constexpr std::pair<std::string_view, unsigned> kSequences[] = {
    {"ReStartAction", kRestart},    {"GameFinalActive", kFinal},    {"EndAction", kEnd},
    {"ContinueYesAction", kContinue}, {"TutorialWellDone", kTutorialEnd}, {"Item_Magnetic_Act", kMagnet},
    {"BlockSetup", kTurn},          {"StartHurdleUpdate", kOpening}, {"StartToturialHurdleUpdate", kOpening},
};
}  // namespace

// Asked several times a frame by the flow: one pass over the routines, no strings made.
unsigned GameController::RunningSequences() const {
    unsigned running = 0;
    eng::Routines::EachRunning(id(), [&](const std::string& name) {
        for (const auto& [n, bit] : kSequences)
            if (name == n) running |= bit;
    });
    return running;
}

BoardSequence GameController::Sequence() const {
    const unsigned running = RunningSequences();
    // A restart or a reset stops the others first, so at most one of the long ones runs.
    if (running & kRestart) return BoardSequence::Restarting;
    if ((running & (kFinal | kEnd)) || CURRENT_STATE == GAME_EVENT_TYPE::FINISH) return BoardSequence::Ending;
    if (running & kContinue) return BoardSequence::Continuing;
    if (running & kTutorialEnd) return BoardSequence::TutorialEnd;
    if (running & kMagnet) return BoardSequence::Magnet;
    if (running & kTurn) return BoardSequence::Turn;
    if (running & kOpening) return BoardSequence::Opening;
    return BoardSequence::None;
}

void GameController::OnDestroy() { persist_.Reset(); }

bool GameController::Busy() const { return RunningSequences() != 0; }

void GameController::Item_Magnetic() {
    if (!Allowed(BoardRequest::Magnet)) return;
    // A magnet pulled while another sequence works on the board (an opening, the game's end)
    // would leave its animation showing bars where the model no longer has them.
    if (CURRENT_STATE == GAME_EVENT_TYPE::WATING || Busy()) return;
    // The tutorial's moves are scripted on its rows: a pulled bar could leave no move at all.
    if (model_.tutorial) {
        Sound(GameSound::Refused);
        return;
    }
    bool any = !BoardRules::CollectBars(model_.board).empty();
    magnet.PlayButton("Default");
    if (model_.magnets > 0) {
        if (any) StartRoutine("Item_Magnetic_Act", Item_Magnetic_Act());
        else magnet.PlayButton("BtnItemMagetic");
        return;
    }
    magnet.Explain();
}

eng::Routine GameController::Item_Magnetic_Act() {
    SetState(GAME_EVENT_TYPE::WATING);
    SceneRows rows(Level.get());
    TurnAnimator::WalkPtr w = Show(BoardRules::PlayMagnet(model_, rows, eng::Random::Shared()), model_.score);
    magnet.Show(w->magnets, 0.5f);
    std::vector<Ref<GameObject>> targets;
    if (const BoardRules::Pulled* p = w->Take<BoardRules::Pulled>())
        for (int id : p->bars) targets.push_back(view_.Find(id));
    co_await StartRoutine("Item_Magnetic_Pull", magnet.Pull(targets));
    co_await StartRoutine("DeleteRowAgain", turn.DeleteRowAgain(w));
    co_await StartRoutine("AllClearAgain", turn.AllClearAgain(w));
    co_await StartRoutine("WarningCheck", turn.WarningCheck(w));
    SetState(GAME_EVENT_TYPE::PLAY);
    co_await eng::NextFrame();
}

bool GameController::ShowHint() {
    if (!Allowed(BoardRequest::Hint)) return false;
    // The tutorial guides every move itself; a hint there would point elsewhere.
    if (model_.tutorial || CURRENT_STATE != GAME_EVENT_TYPE::PLAY || inputBlocked_ || disarmed_) return false;
    return hintGuide.Show(model_);
}

// ---- editing calls ---------------------------------------------------------------------------

namespace {
// A row's bars with the pictures the row maker gives them.
std::vector<Rows::Bar> Pictured(std::vector<Rows::Bar> bars, const Leveling* l) {
    for (auto& b : bars)
        if (l && !b.bomb && !b.hard) b.picture = eng::Random::Cosmetic().Range(0, int(l->Pictures(b.length).size()));
    return bars;
}
}  // namespace

void GameController::ClearBars() {
    view_.DestroyAll();
    BoardRules::ClearBars(model_);
}

bool GameController::SetRow(int y, const std::vector<Rows::Bar>& bars) {
    if (y < 0 || y >= BoardRules::kHeight) return false;
    std::vector<Rows::Bar> row = Pictured(bars, Level.get());
    std::vector<int> removed;
    std::vector<int> ids = BoardRules::SetRow(model_, y, row, &removed);
    for (int id : removed)
        if (auto bar = view_.Release(id)) GameObject::Destroy(bar.get());
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], float(y), Level.get());
    return true;
}

void GameController::AppendPending(const std::vector<Rows::Bar>& bars) {
    // Listed from the right, like made rows; each waiting row sits one lower.
    std::vector<Rows::Bar> row = Pictured(std::vector<Rows::Bar>(bars.rbegin(), bars.rend()), Level.get());
    float y = -1.5f - float(model_.pending.size());
    std::vector<int> ids = BoardRules::AppendPending(model_, row);
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], y, Level.get());
}
