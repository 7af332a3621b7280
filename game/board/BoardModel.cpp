/*
 * Carries out the steps of a turn on a Model, keeping its grid, its waiting rows and its score in
 * step. The board work itself is done by the Board functions; the code here adds what surrounds
 * it, such as combo, points, experience and the end of the game. Bars are passed around as ids,
 * which stay valid after a bar has left the grid.
 */
#include "game/board/BoardModel.h"

#include <algorithm>
#include <utility>

#include "engine/core/Math.h"
#include "game/progress/Entity.h"

namespace BoardRules {

namespace {
int AddBar(Board& b, const RowBar& r, int y) {
    Bar bar;
    bar.x = r.x;
    bar.y = y;
    bar.length = r.length;
    bar.bomb = r.bomb;
    bar.hard = r.hard;
    return b.Add(bar);
}
}  // namespace

void ClearBars(Model& m) {
    m.board = Board();
    m.pending.clear();
}

std::vector<int> SetRow(Model& m, int y, const std::vector<RowBar>& bars, std::vector<int>* removed) {
    std::vector<int> gone;
    for (int x = 0; x < kWidth; ++x)
        if (int bar = m.board.At(x, y); bar >= 0 && std::find(gone.begin(), gone.end(), bar) == gone.end())
            gone.push_back(bar);
    for (int bar : gone) m.board.Remove(bar);
    if (removed) *removed = gone;
    std::vector<int> ids;
    for (const RowBar& r : bars) ids.push_back(AddBar(m.board, r, y));
    return ids;
}

std::vector<int> AppendPending(Model& m, const std::vector<RowBar>& bars) {
    std::vector<int> ids;
    // Below the grid: the bar has no cells until its row enters.
    for (const RowBar& r : bars) ids.push_back(AddBar(m.board, r, -1 - int(m.pending.size())));
    // Pushed after the loop because the depth of the new row is read from pending.size(): with two
    // rows waiting, its bars get y = -3.
    m.pending.push_back(ids);
    return ids;
}

RiseResult RiseRows(Model& m) {
    RiseResult r;
    r.pushedOut = BoardRules::Rise(m.board);
    // The last waiting row is held back, so with one row pending the grid rises and row 0 stays
    // empty.
    if (m.pending.size() > 1) {
        r.entered = std::move(m.pending.front());
        m.pending.erase(m.pending.begin());
        for (int id : r.entered) {
            Bar& bar = m.board.bars[size_t(id)];
            bar.y = 0;
            for (int k = 0; k < bar.length; ++k) m.board.Set(bar.x + k, 0, id);
        }
    }
    // The rows still waiting move up as well: the next one is at y = -1 again, the one after it at
    // -2.
    for (size_t i = 0; i < m.pending.size(); ++i)
        for (int id : m.pending[i]) m.board.bars[size_t(id)].y = -1 - int(i);
    return r;
}

DeletePlan DeleteRows(Model& m) {
    DeletePlan plan = PlanDelete(m.board, m.combo);
    m.combo = plan.combo;
    ApplyDelete(m.board, plan);
    m.score = eng::AddSaturated(m.score, eng::AddSaturated(plan.rowPoints, plan.blastPoints));
    m.best = std::max(m.best, m.score);
    return plan;
}

bool GainExperience(Model& m, int amount) {
    m.xp = eng::AddSaturated(m.xp, amount);
    return m.xp >= m.xpTarget;
}

void NextStage(Model& m) {
    m.stage = eng::AddSaturated(m.stage, 1, Entity::kMaxStage);
    m.xp = 0;
}

void ResetStages(Model& m) {
    m.xp = 0;
    m.stage = 1;
}

int RefillRows(const Model& m) { return int(m.board.RowEmpty(1)) + int(m.board.RowEmpty(0)); }

void EndTurnCombo(Model& m, int comboBefore) {
    // With comboBefore 2, a turn that ends at 3 keeps its combo, and one that still stands at 2
    // falls back to 0.
    if (m.combo <= comboBefore) m.combo = 0;
}

bool WarningShown(const Model& m) { return !m.board.RowEmpty(kWarningRow); }

bool CheckEnd(Model& m) {
    m.gameOver = !m.board.RowEmpty(kEndRow);
    return m.gameOver;
}

std::vector<int> ContinueClear(Model& m) {
    m.canContinue = false;
    m.gameOver = false;
    std::vector<int> taken = CollectBarsInRows(m.board, kContinueLow, kContinueHigh);
    for (int bar : taken) m.board.Remove(bar);
    return taken;
}

std::vector<int> MagnetPull(Model& m, eng::Rng& rng) {
    std::vector<int> list = CollectBars(m.board);
    // One draw is taken from the game's generator however many bars there are, so its later
    // numbers do not depend on the size of the board's list.
    eng::Rng shuffle(rng.Next());  // a generator of its own, drawn from the game's
    for (int n = int(list.size()); n >= 2; --n) std::swap(list[size_t(shuffle.Range(0, n))], list[size_t(n - 1)]);
    if (list.size() > size_t(kMagnetBars)) list.resize(size_t(kMagnetBars));
    for (int bar : list) m.board.Remove(bar);
    return list;
}

// Plays on m itself: board, score, best and combo all change, so a caller that only weighs a move
// has to pass a copy. The combo carries over from pass to pass, which makes later rows of a chain
// worth more.
Settled SettleAndDelete(Model& m) {
    Settled s;
    for (int pass = 0; pass < 64; ++pass) {
        Settle(m.board);
        DeletePlan plan = DeleteRows(m);
        if (plan.empty()) break;
        s.points = eng::AddSaturated(s.points, eng::AddSaturated(plan.rowPoints, plan.blastPoints));
        s.rows += int(plan.rows.size());
    }
    return s;
}

}  // namespace BoardRules
