/*
 * Runs the game's turns as coroutines over one model and its view. A move enters through PlayMove,
 * and BlockSetup then awaits the steps in order: settle and delete until nothing more is full,
 * raise new rows, delete again, refill, then check for warning and end. Each step lets BoardRules
 * change model_ at once and afterwards animates the result, so during a wait the model is already
 * ahead of the screen. Bars that leave the model are released from view_ before they fly off.
 * CURRENT_STATE returns to PLAY only when a sequence has finished, and the other routines start,
 * continue, restart or close a game.
 */
#include "game/board/GameController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/Tetromino.h"
#include "game/board/TutorialScript.h"
#include "game/progress/Entity.h"
#include "game/rows/Leveling.h"
#include "game/services/GameReports.h"
#include "game/services/SoundManager.h"

// The turn sequence. Every step asks the rules what happens to the model, then shows it: the
// waits and sounds are the ones the player knows.

using eng::GameObject;
using eng::Ref;
using eng::Vec3;
using BoardRules::kTurnStep;
using FlyOff = BoardView::FlyOff;

namespace {

void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}
// What the player only sees or hears draws from the cosmetic stream; the rows and the magnet
// from the gameplay one.
eng::Rng& Looks() { return eng::Random::Cosmetic(); }
void BurstSound() { Sound(Looks().Range(1, 3) == 1 ? GameSound::Burst1 : GameSound::Burst2); }

}  // namespace

// The move travels to the routine through two fields; BlockSetup uses them once and sets moveBar_
// back to -1.
void GameController::PlayMove(int bar, int toX) {
    moveBar_ = bar;
    moveTo_ = toX;
    StartRoutine("BlockSetup", BlockSetup());
}

void GameController::AddRow(const std::vector<Rows::Bar>& row) {
    // The ids come back in the order of the row, so ids[i] belongs to row[i]. The objects are
    // created below the board, where they wait for a rise to bring them in.
    std::vector<int> ids = BoardRules::AppendPending(model_, row);
    for (size_t i = 0; i < ids.size(); ++i) view_.Create(ids[i], row[i], -2.5f, Level.get());
}

eng::Routine GameController::ReStartAction() {
    co_await eng::Wait(0.5f);
    co_await StartRoutine("ThrowOffOneByOne", ThrowOffOneByOne(DisarmBoard(false)));
    // Long enough for the last bar thrown to finish its 0.9 s flight before the board is reset.
    co_await eng::Wait(1.0f);
    ReSetGame(true);
}

// Lists the bars on the grid, bottom row first, and makes them impossible to pick. The list holds
// references and the view keeps its entries, so the bars can still be looked up by id. With
// `solid` set, bars dimmed by EndAction are brought back to full opacity.
std::vector<Ref<GameObject>> GameController::DisarmBoard(bool solid) {
    std::vector<Ref<GameObject>> list;
    disarmed_ = true;
    for (int id : BoardRules::CollectBars(model_.board)) list.push_back(view_.Of(id));
    for (auto& ref : list) {
        GameObject* bar = ref.get();
        if (!bar) continue;
        BoardView::SetColliders(bar, false);
        if (!solid) continue;
        if (auto* img = bar->Find("BlockImage"))
            if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) {
                // A fade still running would overwrite the alpha set on the next line.
                eng::Tween::KillTarget(sr->id());
                sr->color.a = 1;
            }
    }
    return list;
}

// Takes the list by value because the routine lives on across waits. Walking it backwards throws
// the top row first. Ten bars take half a second, with a burst at the start and again after
// indices 8, 4 and 0; an entry whose object is gone still uses its 0.05 s.
eng::Routine GameController::ThrowOffOneByOne(std::vector<Ref<GameObject>> list) {
    BurstSound();
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        BoardView::FlyOffBar(list[size_t(i)].get(), FlyOff::A);
        co_await eng::Wait(0.05f);
        if (i % 4 == 0) BurstSound();
    }
}

eng::Routine GameController::BlockSetup() {
    // Leaves PLAY before anything changes; the state comes back to PLAY further down, once the
    // turn is settled and its rewards are given.
    CURRENT_STATE = GAME_EVENT_TYPE::WATING;
    HideHint();
    if (Tutorial_Flag) {
        for (auto& cover : UI_Tutorial_Cover)
            if (cover)
                if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 0, {.duration = 0.2f});
        StopRoutine("TutorialTargetFlash");
        HideTutorialTarget();
    }
    // Taken before any deletion, since EndTurnCombo needs the combo the turn started with.
    int comboBefore = model_.combo;
    // Only the model needs the move: the drag has already snapped the object to its new column.
    if (moveBar_ >= 0 && size_t(moveBar_) < model_.board.bars.size()) BoardRules::MoveBar(model_.board, moveBar_, moveTo_);
    moveBar_ = -1;
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    if (!Tutorial_Flag) {
        co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    } else {
        // Each scripted move says how many rows come from the tutorial script and how many from
        // normal play. The clamp keeps the lookup inside the script whatever the turn counter
        // holds.
        const auto& step = TutorialScript::kScript[std::clamp(Tutorial_Turn_Counter, 0, TutorialScript::kMoves - 1)];
        for (int i = 0; i < step.scriptRows; ++i) co_await StartRoutine("TutorialHurdleUpdate", TutorialHurdleUpdate());
        for (int i = 0; i < step.playRows; ++i) co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    }
    // The rise can complete rows or open gaps, so the board is settled and cleared a second time
    // before it is judged.
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    if (!Tutorial_Flag) co_await StartRoutine("AllClearAgain", AllClearAgain());
    BoardRules::EndTurnCombo(model_, comboBefore);
    // BestScore is read just below, so the stored values must be in memory first.
    Entity::EnsureLoaded();
    // The tutorial's points are practice: they never show as a best.
    if (!Tutorial_Flag && Entity::BestScore < model_.score)
        if (auto* t = UI_BestTrophy.get(); t && !t->enabled()) t->setEnabled(true);
    co_await StartRoutine("WarningCheck", WarningCheck());
    // Must come after the last change to the board and before gameOver is read below.
    co_await StartRoutine("EndCheck", EndCheck());
    // The hold is kept until here on purpose: DragInput refuses a new pick while a bar is held, so
    // no second move can begin during the turn.
    drag_.Clear();
    Delete_Line_Counter = 0;
    AllClearAgain_flag = false;
    ScoreAchievements();
    if (!model_.gameOver) {
        if (!Tutorial_Flag) {
            // The three thresholds are tested separately, each with its own flag. A turn that ends
            // on combo 16 with the first two flags set runs the award with 1 and then with 2. Each
            // flag is cleared once its award has played.
            if (model_.combo > 4 && Combo5_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(1));
                Combo5_GetItem = false;
            }
            if (model_.combo > 14 && Combo15_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(2));
                Combo15_GetItem = false;
            }
            if (model_.combo > 29 && Combo30_GetItem) {
                co_await StartRoutine("Item_Get_Magnetic_Act", Item_Get_Magnetic_Act(3));
                Combo30_GetItem = false;
            }
        }
        CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    } else {
        CURRENT_STATE = GAME_EVENT_TYPE::FINISH;
        StartRoutine("EndAction", EndAction());
    }
    // Fired after the state is set, so listeners see PLAY or FINISH and not the running turn.
    events.turnEnded();
    if (Tutorial_Flag && !model_.gameOver) {
        Tutorial_Turn_Counter += 1;
        // A board on which no bar can make the next scripted move ends the tutorial early
        // rather than leave the player without a move.
        if (Tutorial_Turn_Counter < TutorialScript::kMoves && LightTutorialMove()) {
            ShowTutorialCover(Tutorial_Turn_Counter);
        } else {
            // Takes back the PLAY set above, so no move is accepted during the praise and the
            // reset that follows.
            CURRENT_STATE = GAME_EVENT_TYPE::WATING;
            StartRoutine("TutorialWellDone", TutorialWellDone());
        }
    }
}

// Marks the one bar the current tutorial move accepts and shows where it must go. Old glows and
// the old target are cleared first, so nothing stays lit when no bar fits; the result is then
// false and tutorialGlow_ is negative, which the keyboard is told as well.
bool GameController::LightTutorialMove() {
    for (auto& [id, bar] : view_.bars()) BoardView::ShowChild(bar.get(), "Tuto_light", false);
    HideTutorialTarget();
    tutorialGlow_ = TutorialScript::GlowBar(model_.board, Tutorial_Turn_Counter);
    keyboard_.Prefer(tutorialGlow_, drag_);
    if (tutorialGlow_ < 0) return false;
    GameObject* bar = view_.Of(tutorialGlow_);
    BoardView::ShowChild(bar, "Tuto_light", true);
    if (GameObject* target = Tutorial_Target.get()) {
        const BoardRules::Bar& info = model_.board.bars[size_t(tutorialGlow_)];
        std::string len = "Len" + std::to_string(info.length);
        for (GameObject* child : target->children()) {
            // The target has one child per length, named by it: a bar of length 3 shows "Len3" and
            // hides the others.
            child->SetActive(child->name() == len);
            if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) {
                // TutorialTargetFlash may have left a fade running on this sprite, which would
                // pull the alpha away from its resting value.
                eng::Tween::KillTarget(sr->id());
                sr->color.a = targetAlpha_;
            }
        }
        // A bar slides only along its row, so the target takes the script's column and the bar's
        // own row.
        target->transform().setPosition({float(TutorialScript::DropColumn(Tutorial_Turn_Counter)), float(info.y), 0});
        target->SetActive(true);
    }
    return true;
}

void GameController::HideTutorialTarget() {
    if (GameObject* target = Tutorial_Target.get()) target->SetActive(false);
}

// Reads the glow from the scene objects and not from tutorialGlow_, so it reports what is really
// lit on screen.
std::vector<int> GameController::GlowingBars() const {
    std::vector<int> out;
    for (auto& [id, bar] : view_.bars())
        if (bar)
            if (GameObject* glow = bar->Find("Tuto_light"); glow && glow->activeSelf()) out.push_back(id);
    return out;
}

// x and y are left untouched when the target is hidden.
bool GameController::TargetShown(int& x, int& y) const {
    const GameObject* target = Tutorial_Target.get();
    if (!target || !target->activeSelf()) return false;
    Vec3 p = target->transform().position();
    x = eng::RoundToInt(p.x);
    y = eng::RoundToInt(p.y);
    return true;
}

// A drop on the wrong column: the target blinks and the hint panel nods, so the player sees
// where the bar should have gone.
void GameController::TutorialMissed() {
    // A second miss during the flash starts it afresh; two flashes at once would fight over the
    // same alpha.
    StopRoutine("TutorialTargetFlash");
    StartRoutine("TutorialTargetFlash", TutorialTargetFlash());
    int panel = Tutorial_Turn_Counter;
    if (panel < 0 || size_t(panel) >= UI_Tutorial_Cover.size()) return;
    if (GameObject* cover = UI_Tutorial_Cover[size_t(panel)].get()) {
        eng::Tween::Kill("TutorialPulse");
        eng::Tween::Scale(cover, {1.12f, 1.12f, 1}, {.duration = 0.1f, .id = "TutorialPulse"});
        // Starts when the 0.1 s growth ends. Both tweens share one id, so a single Kill removes
        // the pair before a new nod begins.
        eng::Tween::Scale(cover, {1, 1, 1}, {.duration = 0.25f, .delay = 0.1f, .ease = eng::Ease::OutBack, .id = "TutorialPulse"});
    }
}

eng::Routine GameController::TutorialTargetFlash() {
    GameObject* target = Tutorial_Target.get();
    if (!target || !target->activeSelf()) co_return;
    std::vector<eng::SpriteRenderer*> looks;
    for (GameObject* child : target->children())
        if (auto* sr = child->GetComponent<eng::SpriteRenderer>()) looks.push_back(sr);
    float rest = targetAlpha_;
    // Three blinks of 0.24 s each, swinging between full and half the resting alpha; the last fade
    // below returns to rest.
    for (int i = 0; i < 3; ++i) {
        for (auto* sr : looks) eng::Tween::Fade(sr, 1, {.duration = 0.08f});
        co_await eng::Wait(0.1f);
        for (auto* sr : looks) eng::Tween::Fade(sr, rest * 0.5f, {.duration = 0.12f});
        co_await eng::Wait(0.14f);
    }
    for (auto* sr : looks) eng::Tween::Fade(sr, rest, {.duration = 0.1f});
}

// The tutorial's last move: a moment of praise before the board is cleared for the first
// real game, so the cleared board and the score back at 0 read as a new start.
eng::Routine GameController::TutorialWellDone() {
    // The glow and target are cleared before the praise, which stays for 1.3 s and fades for 0.3
    // s. Only then is the board reset, so the final position remains visible behind the message.
    GameReports::TutorialCompleted();
    tutorialGlow_ = -1;
    for (auto& [id, bar] : view_.bars()) BoardView::ShowChild(bar.get(), "Tuto_light", false);
    HideTutorialTarget();
    if (auto* m = SoundManager::instance()) m->GameSound(GameSound::TutorialDone);
    GameObject* done = UI_Tutorial_Done.get();
    eng::AlphaGroup* group = done ? done->GetComponent<eng::AlphaGroup>() : nullptr;
    if (done) {
        // Set before the panel is activated, so it grows from 0.6 instead of showing at its old
        // size.
        done->transform().setLocalScale({0.6f, 0.6f, 1});
        done->SetActive(true);
        eng::Tween::Scale(done, {1, 1, 1}, {.duration = 0.45f, .ease = eng::Ease::OutBack});
    }
    if (group) {
        group->alpha = 0;
        eng::Tween::Fade(group, 1, {.duration = 0.25f});
    }
    co_await eng::Wait(1.3f);
    if (group) eng::Tween::Fade(group, 0, {.duration = 0.3f});
    co_await eng::Wait(0.3f);
    ReSetGame(true);
}

void GameController::ShowTutorialCover(int index) {
    // An index past the list or an empty slot just means no panel for that move.
    if (index < 0 || size_t(index) >= UI_Tutorial_Cover.size() || !UI_Tutorial_Cover[size_t(index)]) return;
    GameObject* cover = UI_Tutorial_Cover[size_t(index)].get();
    cover->SetActive(true);
    if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 1, {.duration = 0.5f});
}

// Settles, deletes, and calls itself again while a pass found full rows, because the bars that
// fall afterwards may fill new ones. Each call starts the counter at 0 and the last pass finds
// nothing, so the counter is 0 again when the whole chain returns.
eng::Routine GameController::DeleteRowAgain() {
    Delete_Line_Counter = 0;
    co_await StartRoutine("BlockDownSetup", BlockDownSetup());
    co_await StartRoutine("DeleteRow", DeleteRow());
    if (Delete_Line_Counter > 0) co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await eng::NextFrame();
}

eng::Routine GameController::BlockDownSetup() {
    // Settle has already written the new rows into the model, so each tween reads its target from
    // there: a bar that fell from row 5 to row 2 glides to y = 2. A board with nothing to drop
    // skips the wait.
    std::vector<BoardRules::Fall> falls = BoardRules::Settle(model_.board);
    for (const auto& f : falls)
        if (GameObject* bar = view_.Of(f.bar))
            eng::Tween::MoveY(bar, float(model_.board.bars[size_t(f.bar)].y), {.duration = kTurnStep, .curve = anicurve});
    if (!falls.empty()) co_await eng::Wait(kTurnStep);
    co_await eng::NextFrame();
}

// Plays back one deletion pass. The rules plan it, apply it and add the score in a single call;
// what follows only shows the plan, rows first and then the bomb phase. The number of rows goes
// into Delete_Line_Counter, by which DeleteRowAgain decides whether to go round again.
eng::Routine GameController::DeleteRow() {
    using Outcome = BoardRules::DeletePlan::Outcome;
    using BlastOutcome = BoardRules::DeletePlan::BlastOutcome;
    int bestBefore = model_.best;
    BoardRules::DeletePlan plan = BoardRules::DeleteRows(model_);
    // Points scored in the tutorial must not raise the model's best.
    if (Tutorial_Flag) model_.best = bestBefore;
    int combo = plan.combo;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        Delete_Line_Counter += 1;
        // The first row of a combo gets no caption: with counters 1 and 2, only the second row
        // shows its number.
        if (plan.comboAtRow[i] > 1) ComboTextEffect(plan.rows[i], plan.comboAtRow[i]);
    }
    if (plan.rowPoints + plan.blastPoints > 0) StoreScore();
    // The blast's bars leave the model now; the view keeps them until they go off.
    std::vector<Ref<GameObject>> blast;
    // Keeps the same order as plan.blast, which is indexed alongside it below. A stone bar that
    // was merely hit stays on the board, so the view keeps it; the others are released now and
    // live on through these references during the fuse.
    for (auto& b : plan.blast) blast.push_back(b.outcome == BlastOutcome::StoneHit ? Ref<GameObject>(view_.Of(b.bar)) : view_.Release(b.bar));
    if (!plan.rowHits.empty()) {
        // Armed bars have no branch here: they stay in place, and whatever the bombs do is shown
        // from plan.blast.
        for (const auto& h : plan.rowHits) {
            if (h.outcome == Outcome::StoneHit) {
                BoardView::StoneHit(view_.Of(h.bar), Hard_image_second);
            } else if (h.outcome == Outcome::Removed) {
                Ref<GameObject> bar = view_.Release(h.bar);
                BoardView::SetColliders(bar.get(), false);
                BoardView::FlyOffBar(bar.get(), FlyOff::B);
                // The bar has left the grid, but its index stays valid, so its length can still be
                // read.
                GainExperience(model_.board.bars[size_t(h.bar)].length);
                eng::Platform::Vibrate();
            }
        }
        BurstSound();
        if (plan.rowStoneHit) Sound(GameSound::StoneHit);
        if (combo > 1) ComboAction(combo);
        if (plan.rowPoints > 0) {
            ScoreAction(plan.rowPoints);
            ScoreCountTo(plan.rowPoints);
        }
        // Lets the row's effects play before the fuse is lit.
        co_await eng::Wait(kTurnStep);
    }
    if (!plan.blast.empty()) {
        for (auto& b : blast) BoardView::ShowChild(b.get(), "BombEffect", true);
        Sound(GameSound::Fuse);
        co_await eng::Wait(0.7f);
        if (blast.size() > 1) BurstSound();
        for (size_t i = 0; i < plan.blast.size(); ++i) {
            GameObject* bar = blast[i].get();
            // The object may have disappeared during the fuse.
            if (!bar) continue;
            BoardView::ShowChild(bar, "BombEffect", false);
            switch (plan.blast[i].outcome) {
                case BlastOutcome::StoneHit: BoardView::StoneHit(bar, Hard_image_second); break;
                case BlastOutcome::Burn:
                    BoardView::FadeImage(bar, 0, 0.5f, 0);
                    BoardView::ShowChild(bar, "FxFire", true);
                    // The burning bar is no longer in the view's map, so its own component has to
                    // see to its end.
                    if (auto* t = bar->GetComponent<Tetromino>()) t->AfterDestroy();
                    break;
                case BlastOutcome::Destroyed:
                    BoardView::SetColliders(bar, false);
                    BoardView::FlyOffBar(bar, FlyOff::C);
                    break;
            }
        }
        if (plan.blastStoneHit) Sound(GameSound::StoneHit);
        if (auto* cam = camera_animator.get()) cam->Play("CameraShake");
        Sound(GameSound::Blast);
        // Blast points get their own pop-up and count-up, apart from the row points shown earlier.
        if (plan.blastPoints > 0) {
            ScoreAction(plan.blastPoints);
            ScoreCountTo(plan.blastPoints);
        }
    }
    co_await eng::NextFrame();
}

eng::Routine GameController::HurdleUpdate() {
    // Started without awaiting it, so the rise and the wait below share one turn step instead of
    // taking two.
    StartRoutine("HurdleRowsUp", HurdleRowsUp());
    // The score is handed to the level, which picks the next row from it. Without a level the
    // board still rises but no row is queued.
    if (auto* l = Level.get()) AddRow(l->LineReturn(model_.score));
    co_await eng::Wait(kTurnStep);
}

eng::Routine GameController::TutorialHurdleUpdate() {
    StartRoutine("HurdleRowsUp", HurdleRowsUp());
    if (auto* l = Level.get()) AddRow(l->TutorialLineReturn());
    Tutorial_Counter += 1;
    co_await eng::Wait(kTurnStep);
}

// Lifts the model by one row and moves three groups of bars to match: those already on the grid,
// those entering row 0, and those still waiting below.
eng::Routine GameController::HurdleRowsUp() {
    // Collected before the rise; afterwards the entering bars would be in the list too and get a
    // second tween.
    std::vector<int> onGrid = BoardRules::CollectBars(model_.board);
    BoardRules::RiseResult rise = BoardRules::RiseRows(model_);
    StartRoutine("MoveAllRowsUp", MoveAllRowsUp(rise.pushedOut, onGrid));
    for (int id : rise.entered)
        if (GameObject* bar = view_.Of(id)) {
            Vec3 p = bar->transform().position();
            // Waiting bars may stand at other heights, so an entering bar is first put exactly one
            // row below the board.
            bar->transform().setPosition({p.x, -1, 0});
            eng::Tween::Move(bar, {p.x, 0, 0}, {.duration = kTurnStep});
        }
    // Rows still waiting have no cell to aim for, so they move by one unit from where they are.
    for (auto& row : model_.pending)
        for (int id : row)
            if (GameObject* bar = view_.Of(id)) eng::Tween::Move(bar, bar->transform().position() + Vec3{0, 1, 0}, {.duration = kTurnStep});
    co_await eng::Wait(kTurnStep);
}

eng::Routine GameController::MoveAllRowsUp(std::vector<int> pushedOut, std::vector<int> onGrid) {
    // Bars in the top row have nowhere to go: they leave the board like removed bars and score
    // nothing, so every occupied cell stays inside the grid.
    for (int id : pushedOut) {
        // Released before the second loop, where these ids still appear in onGrid: Of then gives
        // null and they are passed over.
        Ref<GameObject> bar = view_.Release(id);
        BoardView::SetColliders(bar.get(), false);
        BoardView::FlyOffBar(bar.get(), FlyOff::A);
    }
    for (int id : onGrid)
        if (GameObject* bar = view_.Of(id)) {
            const BoardRules::Bar& info = model_.board.bars[size_t(id)];
            // The target is the model's cell, not the current position plus one, so an unfinished
            // move cannot leave the bar off the grid.
            eng::Tween::Move(bar, {float(info.x), float(info.y), 0}, {.duration = kTurnStep});
        }
    co_await eng::Wait(kTurnStep);
}

// Opens a normal game: four rows rise one after another, full rows are cleared, and the board is
// topped up if the rules ask for it. The first move is accepted only after all of this.
eng::Routine GameController::StartHurdleUpdate() {
    GameReports::GameStarted(model_.stage);
    for (int i = 0; i < 4; ++i) co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    co_await StartRoutine("AllClearAgain", AllClearAgain());
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

eng::Routine GameController::StartToturialHurdleUpdate() {
    if (auto* l = Level.get()) l->MakeTutorialBlock();
    // Set before the first row comes in, because DeleteRow tests it to keep practice points out of
    // the best score.
    Tutorial_Flag = true;
    GameReports::TutorialStarted();
    for (int i = 0; i < TutorialScript::kOpeningRows; ++i)
        co_await StartRoutine("TutorialHurdleUpdate", TutorialHurdleUpdate());
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    ShowTutorialCover(0);
    // Must follow the settling above: the glow and target are chosen from where the bars finally
    // rest.
    LightTutorialMove();
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

// Refills the board and repeats while rows were added, since clearing after a refill can leave it
// short again. AllClearAgain_flag carries the answer back from AllClearHurdleUpdate, as a routine
// returns no value; it ends when RefillRows gives 0.
eng::Routine GameController::AllClearAgain() {
    AllClearAgain_flag = false;
    co_await StartRoutine("AllClearHurdleUpdate", AllClearHurdleUpdate());
    if (AllClearAgain_flag) {
        co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
        co_await StartRoutine("AllClearAgain", AllClearAgain());
    }
    co_await eng::NextFrame();
}

eng::Routine GameController::AllClearHurdleUpdate() {
    // Asked once, before the first row rises, so the count does not change during the loop.
    int rows = BoardRules::RefillRows(model_);
    for (int i = 0; i < rows; ++i) {
        AllClearAgain_flag = true;
        co_await StartRoutine("HurdleUpdate", HurdleUpdate());
    }
    co_await eng::NextFrame();
}

eng::Routine GameController::WarningCheck() {
    bool warning = BoardRules::WarningShown(model_);
    if (auto* w = UI_WarningArea.get()) {
        w->SetActive(warning);
        if (auto* a = w->GetComponent<eng::Animator>()) a->Play("WarningArea");
    }
    if (auto* btn = UI_Magnetic_Item_Btn.get())
        if (auto* a = btn->GetComponent<eng::Animator>())
            a->Play(Item_Magnetic_Total >= 1 && warning ? "BtnItemMagetic2" : "Default");
    co_await eng::NextFrame();
}

eng::Routine GameController::EndCheck() {
    BoardRules::CheckEnd(model_);
    co_await eng::NextFrame();
}

// When a continue is possible, the bars are dimmed and the event hands over to whoever offers it;
// otherwise the game is closed directly.
eng::Routine GameController::EndAction() {
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    if (model_.canContinue) {
        for (int id : BoardRules::CollectBars(model_.board))
            BoardView::FadeImage(view_.Of(id), 0.4f, 0.5f, Looks().Range(0.0f, 0.5f));
        // Each fade starts within 0.5 s and lasts 0.5 s, so all have finished by then.
        co_await eng::Wait(1.1f);
        events.stackReachedTop();
    } else {
        GameFinal();
    }
}

eng::Routine GameController::ContinueYesAction() {
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
    // Undoes the dimming from EndAction. It runs before ContinueClear so that the bars about to be
    // removed brighten as well.
    for (int id : BoardRules::CollectBars(model_.board))
        BoardView::FadeImage(view_.Of(id), 1.0f, 0.5f, Looks().Range(0.0f, 0.5f));
    // The middle rows leave the model at once; the view lets them fly a second later.
    std::vector<Ref<GameObject>> middle;
    for (int id : BoardRules::ContinueClear(model_)) middle.push_back(view_.Release(id));
    co_await eng::Wait(1.0f);
    BurstSound();
    for (auto& bar : middle) {
        BoardView::SetColliders(bar.get(), false);
        BoardView::FlyOffBar(bar.get(), FlyOff::A);
    }
    co_await eng::Wait(0.5f);
    // Removing the middle rows leaves bars hanging above a gap; they must fall, and any full rows
    // go, before play resumes.
    co_await StartRoutine("DeleteRowAgain", DeleteRowAgain());
    events.continued();
    CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
}

eng::Routine GameController::GameFinalActive() {
    // The bars are made solid first, because EndAction may have left them dimmed at 0.4.
    co_await StartRoutine("ThrowOffOneByOne", ThrowOffOneByOne(DisarmBoard(true)));
    co_await eng::Wait(0.9f);
    Entity::EnsureLoaded();
    int score = model_.score;
    bool newBest = false;
    bool bestRaised = score > Entity::BestScore;
    if (bestRaised) {
        // Read before BestScore is overwritten. A first score of 500 over a stored 0 is saved but
        // not announced as a new best; 800 over 500 is both. An equal score changes nothing.
        newBest = Entity::BestScore != 0;
        Entity::BestScore = score;
        Entity::StoreInt("BestScore", score);
    }
    Entity::CurrentScore = score;
    Entity::StoreInt("CurrentScore", score);
    // The report is told whether the stored best rose, while the event below gets the narrower
    // newBest.
    if (!Tutorial_Flag) GameReports::GameEnded(score, bestRaised);
    events.gameEnded(score, newBest);
}
