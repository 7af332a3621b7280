/*
 * Holds the rules that change a game's Model: rows entering and rising, clearing, scoring, levels,
 * magnets and achievements. A bar's id is its index in board.bars, and the cells of the grid refer
 * to bars by that id. Rows appended to `pending` wait below the grid until RiseRows brings them
 * in. Counters grow by saturating addition, so long play cannot overflow them.
 */
#include "game/board/BoardModel.h"

#include <algorithm>
#include <utility>

#include "engine/core/Math.h"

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

// Stage, experience, magnets and best carry over from the game before, so topStage starts at the
// current stage rather than at 1.
void NewGame(Model& m) {
    ++m.game;
    ClearBars(m);
    m.score = 0;
    m.combo = 0;
    m.moves = m.rowsCleared = m.topCombo = 0;
    m.topStage = m.stage;
    m.gameOver = false;
    m.canContinue = true;
    m.milestonesDue.fill(true);
    m.tutorial = false;
    m.tutorialTurn = 0;
    m.tutorialRows = 0;
}

void TakeProgress(Model& m, const Progress& p) {
    m.best = p.best;
    m.xp = p.xp;
    m.stage = p.stage;
    m.topStage = m.stage;
    m.magnets = p.magnets;
}

void ClearBars(Model& m) {
    m.board = Board();
    // Pending rows hold ids of the board just replaced, so they must go with it.
    m.pending.clear();
}

// A bar of length 3 is met at three cells but listed once, so it is removed once. The ids returned
// follow the order of `bars`; those of the old row go to `removed` when it is given.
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

// Row i of the queue sits at y = -1 - i: with two rows waiting, the new one gets y = -3.
std::vector<int> AppendPending(Model& m, const std::vector<RowBar>& bars) {
    std::vector<int> ids;
    // Below the grid: the bar has no cells until its row enters.
    for (const RowBar& r : bars) ids.push_back(AddBar(m.board, r, -1 - int(m.pending.size())));
    m.pending.push_back(ids);
    return ids;
}

RiseResult RiseRows(Model& m) {
    RiseResult r;
    r.pushedOut = BoardRules::Rise(m.board);
    // One row stays waiting: with a single pending row nothing enters, and a caller wanting a new
    // row must append first.
    if (m.pending.size() > 1) {
        r.entered = std::move(m.pending.front());
        m.pending.erase(m.pending.begin());
        for (int id : r.entered) {
            Bar& bar = m.board.bars[size_t(id)];
            bar.y = 0;
            for (int k = 0; k < bar.length; ++k) m.board.Set(bar.x + k, 0, id);
        }
    }
    // The rest move up a place: of rows at -1, -2 and -3 the first went to 0, and the others
    // become -1 and -2.
    for (size_t i = 0; i < m.pending.size(); ++i)
        for (int id : m.pending[i]) m.board.bars[size_t(id)].y = -1 - int(i);
    return r;
}

DeletePlan DeleteRows(Model& m) {
    // The plan is made on the board as it stands and carries the points and new combo, so it must
    // come before ApplyDelete.
    DeletePlan plan = PlanDelete(m.board, m.combo);
    m.combo = plan.combo;
    m.topCombo = std::max(m.topCombo, m.combo);
    m.rowsCleared = eng::AddSaturated(m.rowsCleared, int(plan.rows.size()));
    ApplyDelete(m.board, plan);
    m.score = eng::AddSaturated(m.score, eng::AddSaturated(plan.rowPoints, plan.blastPoints));
    // The tutorial's points are practice: they never show as a best.
    if (!m.tutorial) m.best = std::max(m.best, m.score);
    return plan;
}

// Only reports that the target is reached. LevelUp then zeroes the experience, so any surplus is
// lost: 95 plus 10 against a target of 100 leaves 0, not 5.
bool GainExperience(Model& m, int amount) {
    m.xp = eng::AddSaturated(m.xp, amount);
    return m.xp >= m.xpTarget;
}

// Returns the magnets really added, which is 0 when the player already holds the maximum.
int LevelUp(Model& m) {
    m.stage = eng::AddSaturated(m.stage, 1, kMaxStage);
    m.topStage = std::max(m.topStage, m.stage);
    m.xp = 0;
    return AwardMagnets(m, 1);
}

void ResetStages(Model& m) {
    m.xp = 0;
    m.stage = 1;
}

int AwardMagnets(Model& m, int count) {
    if (count <= 0) return 0;
    // Capping `count` first keeps the sum from overflowing. If more than the maximum is already
    // held, `taken` is 0 and nothing is taken away.
    int held = std::min(kMaxMagnets, m.magnets + std::min(count, kMaxMagnets));
    int taken = std::max(0, held - m.magnets);
    m.magnets += taken;
    return taken;
}

// Counts how many of the two lowest rows are empty, from 0 to 2.
int RefillRows(const Model& m) { return int(m.board.RowEmpty(1)) + int(m.board.RowEmpty(0)); }

// The combo survives only if it grew during the turn: 3 before and 4 now stays 4, while 3 and 3
// drops to 0.
void EndTurnCombo(Model& m, int comboBefore) {
    if (m.combo <= comboBefore) m.combo = 0;
}

bool WarningShown(const Model& m) { return !m.board.RowEmpty(kWarningRow); }

bool CheckEnd(Model& m) {
    m.gameOver = !m.board.RowEmpty(kEndRow);
    return m.gameOver;
}

// Allows one continue per game, as only NewGame sets canContinue again. Pending rows are left
// alone.
std::vector<int> ContinueClear(Model& m) {
    m.canContinue = false;
    m.gameOver = false;
    std::vector<int> taken = CollectBarsInRows(m.board, kContinueLow, kContinueHigh);
    for (int bar : taken) m.board.Remove(bar);
    return taken;
}

std::vector<int> MagnetPull(Model& m, eng::Rng& rng) {
    std::vector<int> list = CollectBars(m.board);
    // Exactly one number is drawn from the game's generator however many bars there are, so its
    // later sequence does not depend on the board.
    eng::Rng shuffle(rng.Next());  // a generator of its own, drawn from the game's
    for (int n = int(list.size()); n >= 2; --n) std::swap(list[size_t(shuffle.Range(0, n))], list[size_t(n - 1)]);
    if (list.size() > size_t(kMagnetBars)) list.resize(size_t(kMagnetBars));
    for (int bar : list) m.board.Remove(bar);
    return list;
}

// Values outside the windows earn nothing: 7 gives FiveCombo, while 1 and 25 give none.
Achievement ComboAchievement(int c) {
    if (c >= 2 && c <= 4) return Achievement::FirstCombo;
    if (c >= 5 && c <= 9) return Achievement::FiveCombo;
    if (c >= 10 && c <= 14) return Achievement::TenCombo;
    if (c >= 15 && c <= 19) return Achievement::FifteenCombo;
    if (c >= 20 && c <= 24) return Achievement::TwentyCombo;
    return kNoAchievement;
}

Achievement ScoreAchievement(int s) {
    // Each window: 200 points from its start.
    struct Window {
        int from;
        Achievement a;
    };
    static constexpr Window kWindows[] = {{800, Achievement::ElementaryLevel}, {2000, Achievement::JuniorLevel},
                                          {5000, Achievement::SeniorLevel},    {7500, Achievement::ExpertLevel},
                                          {10000, Achievement::MasterOfBlock}, {20000, Achievement::GodOfBlock}};
    // The end is exclusive: 800 to 999 earns ElementaryLevel, and 1000 falls in no window.
    for (const Window& w : kWindows)
        if (s >= w.from && s < w.from + 200) return w.a;
    return kNoAchievement;
}

Achievement PlayCountAchievement(int n) {
    if (n >= 100 && n <= 104) return Achievement::ThankYou;
    if (n >= 500 && n <= 504) return Achievement::GodBlessYou;
    if (n >= 1000 && n <= 1004) return Achievement::WeLoveYouSoMuch;
    return kNoAchievement;
}

// An equal score changes nothing. With best 0, a score of 300 raises the best without a record;
// with best 200 it is both.
GameEnd EndGame(int score, int& best) {
    GameEnd e;
    if (score > best) {
        e.bestRaised = true;
        e.newRecord = best != 0;  // a first game ever shows the ordinary panel
        best = score;
    }
    return e;
}

}  // namespace BoardRules
