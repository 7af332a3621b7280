/*
 * Plays a finished turn report back on screen without changing the model. Begin() wraps the report
 * in a shared walk and prepares the view's bars; the routines then take steps from that walk, and
 * must run in the order the rules recorded them, because a step of another kind than the one asked
 * for stays where it is. Bars are found by id in the view, while points and magnet counts go to
 * their own displays. The walk also carries the results by which the settle and refill routines
 * decide to go round again.
 */
#include "game/board/TurnAnimator.h"

#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardView.h"
#include "game/board/MagnetItem.h"
#include "game/board/ScoreDisplay.h"
#include "game/board/Tetromino.h"
#include "game/services/SoundManager.h"

using eng::GameObject;
using eng::Ref;
using eng::Vec3;
using BoardRules::kTurnStep;
using FlyOff = BoardView::FlyOff;
using Outcome = BoardRules::DeletePlan::Outcome;
using BlastOutcome = BoardRules::DeletePlan::BlastOutcome;

namespace {
void Sound(GameSound s) {
    if (auto* m = SoundManager::instance()) m->GameSound(s);
}
}  // namespace

// What the player only sees or hears draws from the cosmetic stream.
void TurnAnimator::BurstSound() { Sound(eng::Random::Cosmetic().Range(1, 3) == 1 ? GameSound::Burst1 : GameSound::Burst2); }

TurnAnimator::WalkPtr TurnAnimator::Begin(BoardRules::TurnReport report, const Setup& setup, int magnets,
                                          const Leveling* pictures) {
    auto w = std::make_shared<Walk>();
    w->setup = setup;
    // The button shows the magnets held before the report's awards, which come as it is walked.
    int awarded = 0;
    for (const BoardRules::TurnStep& step : report.steps) {
        if (auto* d = std::get_if<BoardRules::Deleted>(&step))
            for (const auto& g : d->gains) awarded += g.magnets;
        if (auto* a = std::get_if<BoardRules::MagnetsAwarded>(&step)) awarded += a->magnets;
    }
    // With 3 magnets held now and 2 awarded by the report, the button starts at 1 and climbs back
    // to 3 as the walk reaches the awards.
    w->magnets = magnets - awarded;
    // The view's bars are the model's from now on: the report's rows are made (shown as they
    // rise), the bars it removes wait among the leaving ones for their step.
    for (const BoardRules::TurnStep& step : report.steps)
        if (auto* r = std::get_if<BoardRules::Rose>(&step))
            for (size_t i = 0; i < r->added.size() && i < r->row.size(); ++i)
                view_.Create(r->added[i], r->row[i], -2.5f, pictures, true);
    // Comes after the creation loop because a row added by this report can be removed later in the
    // same report, and its bars must exist before they can be released.
    for (int id : report.Removed()) view_.Release(id);
    w->report = std::move(report);
    return w;
}

void TurnAnimator::HideWarning() {
    if (auto* w = UI_WarningArea.get()) w->SetActive(false);
}

// The model's bars come first and the leaving ones after them. References whose object is gone
// stay in the list and are merely skipped here.
std::vector<Ref<GameObject>> TurnAnimator::DisarmBoard(const BoardRules::Model& model, bool solid) {
    std::vector<Ref<GameObject>> list;
    for (int id : BoardRules::CollectBars(model.board)) list.push_back(view_.Of(id));
    for (auto& ref : view_.Standing()) list.push_back(ref);
    for (auto& ref : list) {
        GameObject* bar = ref.get();
        if (!bar) continue;
        BoardView::SetColliders(bar, false);
        if (!solid) continue;
        if (auto* img = bar->Find("BlockImage"))
            if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) {
                // A tween still running on this sprite would overwrite the alpha set on the next
                // line.
                eng::Tween::KillTarget(sr->id());
                sr->color.a = 1;
            }
    }
    return list;
}

eng::Routine TurnAnimator::ThrowOffOneByOne(std::vector<Ref<GameObject>> list) {
    BurstSound();
    // Works from the back of the list, one bar every 0.05 s. The sound repeats at indexes
    // divisible by four: ten bars give it at 8, 4 and 0, besides the one at the start.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        BoardView::FlyOffBar(list[size_t(i)].get(), FlyOff::A);
        co_await eng::Wait(0.05f);
        if (i % 4 == 0) BurstSound();
    }
}

// Shows one pass, then starts itself again while rows were deleted. DeleteRow() adds one to
// `deleted` for each full row, so the count is cleared first; a pass without rows leaves it at 0
// and ends the recursion. Since each level awaits the next, waiting for the outermost call waits
// for the whole loop.
eng::Routine TurnAnimator::DeleteRowAgain(WalkPtr w) {
    w->deleted = 0;
    co_await owner_.StartRoutine("BlockDownSetup", BlockDownSetup(w));
    co_await owner_.StartRoutine("DeleteRow", DeleteRow(w));
    if (w->deleted > 0) co_await owner_.StartRoutine("DeleteRowAgain", DeleteRowAgain(w));
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::BlockDownSetup(WalkPtr w) {
    const BoardRules::Fell* fell = w->Take<BoardRules::Fell>();
    bool any = fell && !fell->falls.empty();
    if (fell)
        for (const auto& f : fell->falls)
            if (GameObject* bar = view_.Find(f.bar))
                eng::Tween::MoveY(bar, float(f.y), {.duration = kTurnStep, .curve = anicurve});
    // A pass in which nothing falls skips this wait and costs just a frame.
    if (any) co_await eng::Wait(kTurnStep);
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::DeleteRow(WalkPtr w) {
    const BoardRules::Deleted* step = w->Take<BoardRules::Deleted>();
    if (!step) {
        co_await eng::NextFrame();
        co_return;
    }
    // The plan is read again after the waits below. It stays valid because this routine holds the
    // walk, whose steps are left unchanged after Begin().
    const BoardRules::DeletePlan& plan = step->plan;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        w->deleted += 1;
        if (plan.comboAtRow[i] > 1) score_.ComboTextEffect(plan.rows[i], plan.comboAtRow[i]);
    }
    // The blast's bars go off after the fuse; the stone bars among them stay on the board.
    std::vector<Ref<GameObject>> blast;
    // Filled index for index with plan.blast, empty references included, so that blast[i] still
    // matches its outcome once the fuse has burnt.
    for (auto& b : plan.blast) blast.push_back(view_.Find(b.bar));
    if (!plan.rowHits.empty()) {
        size_t gain = 0;
        for (const auto& h : plan.rowHits) {
            if (h.outcome == Outcome::StoneHit) {
                BoardView::StoneHit(view_.Find(h.bar), Hard_image_second);
            } else if (h.outcome == Outcome::Removed) {
                GameObject* bar = view_.Find(h.bar);
                BoardView::SetColliders(bar, false);
                BoardView::FlyOffBar(bar, FlyOff::B);
                // Gains carry no index into rowHits; they pair up by order, as SettleLoop()
                // records one for each removed bar in the same sequence. In the tutorial there are
                // none, and the bound check then skips the callback.
                if (gain < step->gains.size()) {
                    const BoardRules::Gain& g = step->gains[gain++];
                    w->magnets += g.magnets;
                    if (gained) gained(g, w->magnets);
                }
                eng::Platform::Vibrate();
            }
        }
        BurstSound();
        if (plan.rowStoneHit) Sound(GameSound::StoneHit);
        if (plan.combo > 1) {
            score_.ComboAction(plan.combo);
            if (step->combo != BoardRules::kNoAchievement && reached) reached(step->combo);
        } else if (w->setup.opening && plan.rowPoints > 0) {
            score_.OpeningCaption();  // points before the first move: say where they come from
        }
        if (plan.rowPoints > 0) {
            score_.ScoreAction(plan.rowPoints);
            score_.ScoreCountTo(plan.rowPoints, w->setup.storedBest, w->setup.practice);
        }
        co_await eng::Wait(kTurnStep);
    }
    if (!plan.blast.empty()) {
        // The row hits have had their own wait by now, so a pass with both shows the rows first
        // and lights the fuse afterwards.
        for (auto& b : blast) BoardView::ShowChild(b.get(), "BombEffect", true);
        Sound(GameSound::Fuse);
        co_await eng::Wait(0.7f);
        if (blast.size() > 1) BurstSound();
        for (size_t i = 0; i < plan.blast.size(); ++i) {
            GameObject* bar = blast[i].get();
            if (!bar) continue;
            BoardView::ShowChild(bar, "BombEffect", false);
            switch (plan.blast[i].outcome) {
                case BlastOutcome::StoneHit: BoardView::StoneHit(bar, Hard_image_second); break;
                case BlastOutcome::Burn:
                    BoardView::FadeImage(bar, 0, 0.5f, 0);
                    BoardView::ShowChild(bar, "FxFire", true);
                    // The bar is destroyed half a second later by its own routine, which leaves
                    // the fire time to show without holding up this one.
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
        // Blast points are kept apart from row points: a pass that has both counts the label up
        // twice, the second time after the fuse.
        if (plan.blastPoints > 0) {
            score_.ScoreAction(plan.blastPoints);
            score_.ScoreCountTo(plan.blastPoints, w->setup.storedBest, w->setup.practice);
        }
    }
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::HurdleUpdate(WalkPtr w) {
    if (const BoardRules::Rose* rise = w->Take<BoardRules::Rose>()) {
        // Not awaited: the rows move while the new bars are revealed, and the wait below covers
        // the same kTurnStep. HurdleRowsUp() takes its own copy of the step, so it does not depend
        // on this routine's pointer.
        owner_.StartRoutine("HurdleRowsUp", HurdleRowsUp(*rise));
        for (int id : rise->added) view_.Reveal(id);
    }
    co_await eng::Wait(kTurnStep);
}

eng::Routine TurnAnimator::HurdleRowsUp(BoardRules::Rose rise) {
    owner_.StartRoutine("MoveAllRowsUp", MoveAllRowsUp(rise.pushedOut, rise.onGrid));
    for (int id : rise.entered)
        if (GameObject* bar = view_.Find(id)) {
            Vec3 p = bar->transform().position();
            // Entering bars are put at -1 whatever height they waited at, so the row rises exactly
            // one cell into row 0.
            bar->transform().setPosition({p.x, -1, 0});
            eng::Tween::Move(bar, {p.x, 0, 0}, {.duration = kTurnStep});
        }
    // The report gives no positions for waiting bars, so each moves one up from where it stands.
    // The previous rise must have finished, or the bar would stop short of its place.
    for (int id : rise.waiting)
        if (GameObject* bar = view_.Find(id)) eng::Tween::Move(bar, bar->transform().position() + Vec3{0, 1, 0}, {.duration = kTurnStep});
    co_await eng::Wait(kTurnStep);
}

eng::Routine TurnAnimator::MoveAllRowsUp(std::vector<int> pushedOut, std::vector<BoardRules::Rose::At> onGrid) {
    // Bars in the top row have nowhere to go: they leave the board like removed bars and score
    // nothing, so every occupied cell stays inside the grid.
    for (int id : pushedOut) {
        GameObject* bar = view_.Find(id);
        BoardView::SetColliders(bar, false);
        BoardView::FlyOffBar(bar, FlyOff::A);
    }
    for (const auto& at : onGrid)
        if (GameObject* bar = view_.Find(at.bar)) eng::Tween::Move(bar, {float(at.x), float(at.y), 0}, {.duration = kTurnStep});
    co_await eng::Wait(kTurnStep);
}

// Walks the refill round by round: a Refill step, that many rises, then a settle loop. The round
// with 0 rows, which AddRefill() records last, leaves `refilled` false and ends it.
eng::Routine TurnAnimator::AllClearAgain(WalkPtr w) {
    w->refilled = false;
    co_await owner_.StartRoutine("AllClearHurdleUpdate", AllClearHurdleUpdate(w));
    if (w->refilled) {
        co_await owner_.StartRoutine("DeleteRowAgain", DeleteRowAgain(w));
        co_await owner_.StartRoutine("AllClearAgain", AllClearAgain(w));
    }
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::AllClearHurdleUpdate(WalkPtr w) {
    const BoardRules::Refill* refill = w->Take<BoardRules::Refill>();
    // A Refill of 2 runs HurdleUpdate() twice, each taking one Rose step. Without a Refill step
    // the loop does not start.
    for (int i = 0; refill && i < refill->rows; ++i) {
        w->refilled = true;
        co_await owner_.StartRoutine("HurdleUpdate", HurdleUpdate(w));
    }
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::WarningCheck(WalkPtr w) {
    const BoardRules::Warning* step = w->Take<BoardRules::Warning>();
    bool warning = step && step->shown;
    if (auto* area = UI_WarningArea.get()) {
        area->SetActive(warning);
        if (auto* a = area->GetComponent<eng::Animator>()) a->Play("WarningArea");
    }
    // The button calls for attention only when there is a magnet to use; at a count of 0 it plays
    // "Default" even during a warning.
    magnet_.PlayButton(w->magnets >= 1 && warning ? "BtnItemMagetic2" : "Default");
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::EndCheck(WalkPtr w) {
    // Nothing is shown for this step, but it has to be taken, or the walk would stand still before
    // the achievement and milestone steps that may follow it.
    w->Take<BoardRules::End>();
    co_await eng::NextFrame();
}

eng::Routine TurnAnimator::Item_Get_Magnetic_Act(WalkPtr w, int add_num) {
    // An award of 0, as when the hand was full, leaves both the count and the button alone.
    if (add_num > 0) {
        w->magnets += add_num;
        magnet_.Awarded(w->magnets);
    }
    co_return;
}
