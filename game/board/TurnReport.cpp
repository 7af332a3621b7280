/*
 * Plays turns, openings, the continue and the magnet on the model and records what happened as
 * steps. The Play functions are put together from the same blocks: a rise, a settle loop and a
 * refill, which runs rises and settle loops of its own. Steps are appended as the model changes,
 * so their order is the order of events and a reader can replay them without knowing the rules.
 * The finished report can then list the bars that left or be put into words.
 */
#include "game/board/TurnReport.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "game/board/TutorialScript.h"

namespace BoardRules {

namespace {

// A pass that deletes nothing ends the settle loop, and a stone bar keeps a row full for one
// more pass only, so the loop ends within a few passes; the bound only stops a broken board.
constexpr int kMaxPasses = 1000;

void AddRise(Model& m, TurnReport& r, RowSource& rows, bool tutorial) {
    Rose s;
    s.tutorial = tutorial;
    // Taken before the rise, so the bars that enter during it are not in the list. Their positions
    // are read after RiseRows(), which makes onGrid say where each bar ended up.
    std::vector<int> before = CollectBars(m.board);
    RiseResult rise = RiseRows(m);
    s.pushedOut = rise.pushedOut;
    s.entered = rise.entered;
    for (int id : before)
        if (std::find(s.pushedOut.begin(), s.pushedOut.end(), id) == s.pushedOut.end())
            s.onGrid.push_back({id, m.board.bars[size_t(id)].x, m.board.bars[size_t(id)].y});
    // Must stay ahead of AppendPending(), or the new row would count as already waiting and be
    // shown moving up.
    for (const auto& row : m.pending) s.waiting.insert(s.waiting.end(), row.begin(), row.end());
    s.row = tutorial ? rows.NextTutorialRow() : rows.NextRow();
    s.added = AppendPending(m, s.row);
    if (tutorial) ++m.tutorialRows;
    r.steps.push_back(std::move(s));
}

void AddRefill(Model& m, TurnReport& r, RowSource& rows) {
    for (int round = 0; round < kMaxPasses; ++round) {
        int n = RefillRows(m);
        // Recorded even when n is 0: that step tells whoever walks the report that the refill is
        // over.
        r.steps.push_back(Refill{n});
        if (n == 0) return;
        for (int i = 0; i < n; ++i) AddRise(m, r, rows, false);
        SettleLoop(m, r);
    }
}

}  // namespace

void SettleLoop(Model& m, TurnReport& r) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Each pass adds a Fell and a Deleted, empty or not, so a walk can take them in pairs and
        // stop at the pass that deleted nothing.
        r.steps.push_back(Fell{Settle(m.board)});
        Deleted d;
        d.plan = DeleteRows(m);
        for (const auto& h : d.plan.rowHits) {
            // The tutorial is practice: it brings no experience, so no level-up, coins or magnets.
            if (h.outcome != DeletePlan::Outcome::Removed || m.tutorial) continue;
            // DeleteRows() has already run, but the bar's entry in `bars` still gives its length.
            // A removed bar of 3 cells brings 3 experience.
            Gain g{.bar = h.bar, .amount = m.board.bars[size_t(h.bar)].length};
            if (GainExperience(m, g.amount)) {
                g.levelUp = true;
                g.magnets = LevelUp(m);
            }
            // Read after LevelUp(), so both values include a level just completed.
            g.xp = m.xp;
            g.stage = m.stage;
            d.gains.push_back(g);
        }
        if (d.plan.combo > 1 && !d.plan.empty() && !m.tutorial) d.combo = ComboAchievement(d.plan.combo);
        // Has to be read before `d` is moved into the report.
        bool done = d.plan.empty();
        r.steps.push_back(std::move(d));
        if (done) return;
    }
}

TurnReport PlayTurn(Model& m, const Move& move, RowSource& rows) {
    TurnReport r;
    // Kept from before the settle loops, which can change the combo, because EndTurnCombo() needs
    // the value the turn started with.
    const int comboBefore = m.combo;
    // With no bar at the given cell, nothing slides and no move is counted, yet the rest of the
    // turn is still played.
    if (int bar = m.board.At(move.x, move.y); bar >= 0) {
        // Recorded before MoveBar(), while the bar still has its old column.
        r.steps.push_back(Moved{bar, m.board.bars[size_t(bar)].x, move.to, m.board.bars[size_t(bar)].y});
        MoveBar(m.board, bar, move.to);
        m.moves = eng::AddSaturated(m.moves, 1);
    }
    SettleLoop(m, r);
    if (!m.tutorial) {
        AddRise(m, r, rows, false);
    } else {
        // The clamp keeps the index inside the script: once tutorialTurn reaches kMoves, the last
        // entry is used again.
        const auto& step = TutorialScript::kScript[std::clamp(m.tutorialTurn, 0, TutorialScript::kMoves - 1)];
        for (int i = 0; i < step.scriptRows; ++i) AddRise(m, r, rows, true);
        for (int i = 0; i < step.playRows; ++i) AddRise(m, r, rows, false);
    }
    SettleLoop(m, r);
    if (!m.tutorial) AddRefill(m, r, rows);
    EndTurnCombo(m, comboBefore);
    r.steps.push_back(Warning{WarningShown(m)});
    r.steps.push_back(End{CheckEnd(m)});
    if (!m.tutorial)
        if (Achievement a = ScoreAchievement(m.score); a != kNoAchievement) r.steps.push_back(Reached{a});
    if (!m.gameOver && !m.tutorial)
        for (int i = 0; i < kMilestoneCount; ++i)
            if (m.combo > kMilestones[i].above && m.milestonesDue[size_t(i)]) {
                m.milestonesDue[size_t(i)] = false;
                r.steps.push_back(MagnetsAwarded{i, AwardMagnets(m, kMilestones[i].magnets)});
            }
    if (m.tutorial && !m.gameOver) ++m.tutorialTurn;
    return r;
}

TurnReport PlayOpening(Model& m, RowSource& rows) {
    TurnReport r;
    for (int i = 0; i < kOpeningRows; ++i) AddRise(m, r, rows, false);
    SettleLoop(m, r);
    AddRefill(m, r, rows);
    return r;
}

TurnReport PlayTutorialOpening(Model& m, RowSource& rows) {
    TurnReport r;
    // Set before the settle loop, which reads it to hold back experience and achievements.
    m.tutorial = true;
    for (int i = 0; i < TutorialScript::kOpeningRows; ++i) AddRise(m, r, rows, true);
    SettleLoop(m, r);
    return r;
}

TurnReport PlayContinue(Model& m) {
    TurnReport r;
    Continued c;
    // Listed before ContinueClear() takes bars away, so `shown` also holds the ones in `taken`.
    c.shown = CollectBars(m.board);
    c.taken = ContinueClear(m);
    r.steps.push_back(std::move(c));
    SettleLoop(m, r);
    return r;
}

TurnReport PlayMagnet(Model& m, RowSource& rows, eng::Rng& rng) {
    TurnReport r;
    // Returning here leaves the magnet unspent and the report without steps.
    if (m.magnets <= 0 || CollectBars(m.board).empty()) return r;
    m.magnets -= 1;
    r.steps.push_back(Pulled{MagnetPull(m, rng)});
    SettleLoop(m, r);
    AddRefill(m, r, rows);
    r.steps.push_back(Warning{WarningShown(m)});
    return r;
}

std::vector<int> TurnReport::Removed() const {
    std::vector<int> out;
    auto add = [&out](const std::vector<int>& ids) { out.insert(out.end(), ids.begin(), ids.end()); };
    for (const TurnStep& step : steps) {
        if (auto* d = std::get_if<Deleted>(&step)) {
            for (const auto& h : d->plan.rowHits)
                if (h.outcome == DeletePlan::Outcome::Removed) out.push_back(h.bar);
            // Stone bars that were merely hit stay on the board, so they are left out here as they
            // are for rows.
            for (const auto& b : d->plan.blast)
                if (b.outcome != DeletePlan::BlastOutcome::StoneHit) out.push_back(b.bar);
        } else if (auto* s = std::get_if<Rose>(&step)) {
            add(s->pushedOut);
        } else if (auto* c = std::get_if<Continued>(&step)) {
            add(c->taken);
        } else if (auto* p = std::get_if<Pulled>(&step)) {
            add(p->bars);
        }
    }
    return out;
}

namespace {

std::string Ids(const std::vector<int>& ids) {
    std::string s;
    // The comma goes before every id but the first: 4 and 7 become "4,7".
    for (int id : ids) s += (s.empty() ? "" : ",") + std::to_string(id);
    return s;
}

// A visitor with one overload for each kind in TurnStep; a kind added there without one here does
// not compile.
struct Words {
    std::string out;
    void Line(const std::string& s) { out += s + "\n"; }
    void operator()(const Moved& m) {
        Line("move " + std::to_string(m.fromX) + "," + std::to_string(m.y) + " to " + std::to_string(m.toX));
    }
    void operator()(const Fell& f) { Line("fall " + std::to_string(f.falls.size())); }
    void operator()(const Deleted& d) {
        if (d.plan.empty()) {
            Line("delete none");
            return;
        }
        std::vector<int> rows = d.plan.rows;
        int stones = 0, bombs = 0, blasted = 0;
        for (const auto& h : d.plan.rowHits) stones += h.outcome == DeletePlan::Outcome::StoneHit;
        for (const auto& b : d.plan.blast) {
            stones += b.outcome == DeletePlan::BlastOutcome::StoneHit;
            bombs += b.outcome == DeletePlan::BlastOutcome::Burn;
            blasted += b.outcome == DeletePlan::BlastOutcome::Destroyed;
        }
        std::string s = "delete rows " + Ids(rows) + " points " + std::to_string(d.plan.rowPoints + d.plan.blastPoints) +
                        " combo " + std::to_string(d.plan.combo);
        if (stones) s += " stones " + std::to_string(stones);
        // The blasted count is printed only beside at least one burnt bomb.
        if (bombs) s += " bombs " + std::to_string(bombs) + " blasted " + std::to_string(blasted);
        int xp = 0;
        for (const Gain& g : d.gains) xp += g.amount;
        if (xp) s += " xp " + std::to_string(xp);
        Line(s);
        for (const Gain& g : d.gains)
            if (g.levelUp) Line("level up to " + std::to_string(g.stage) + " magnets " + std::to_string(g.magnets));
        if (d.combo != kNoAchievement) Line(std::string("reached ") + AchievementKey(d.combo));
    }
    void operator()(const Rose& r) {
        std::string s = r.tutorial ? "rise tutorial" : "rise";
        if (!r.entered.empty()) s += " entered " + std::to_string(r.entered.size());
        if (!r.pushedOut.empty()) s += " pushed out " + std::to_string(r.pushedOut.size());
        Line(s);
    }
    void operator()(const Refill& r) { Line("refill " + std::to_string(r.rows)); }
    void operator()(const Warning& w) { Line(w.shown ? "warning shown" : "warning off"); }
    void operator()(const End& e) { Line(e.gameOver ? "end: game over" : "end: play on"); }
    void operator()(const MagnetsAwarded& a) {
        Line("milestone " + std::to_string(a.milestone) + " magnets " + std::to_string(a.magnets));
    }
    void operator()(const Reached& r) { Line(std::string("reached ") + AchievementKey(r.achievement)); }
    void operator()(const Continued& c) { Line("continue takes " + std::to_string(c.taken.size())); }
    void operator()(const Pulled& p) { Line("magnet pulls " + std::to_string(p.bars.size())); }
};

}  // namespace

std::string Describe(const TurnReport& r) {
    Words w;
    // The visitor is passed as the same object each time, so its text grows line by line.
    for (const TurnStep& step : r.steps) std::visit(w, step);
    return w.out;
}

}  // namespace BoardRules
