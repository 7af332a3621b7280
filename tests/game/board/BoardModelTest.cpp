/*
 * Checks the rules of a turn on a bare model, with no view or controller. Boards are written as
 * row pictures, bottom row first; Make and Bars parse them, and Shape reads a row of the grid back
 * as a picture so that results compare as text. The tests then take the steps separately: rows
 * rising, full rows deleting, falls that repeat, experience, and the refill, end and combo checks.
 * A bar is known by its index in board.bars and the cells hold those indexes, so a change has to
 * keep both in step.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/board/BoardModel.h"
#include "game/board/TurnReport.h"

using namespace BoardRules;

namespace {
// A model from pictures, bottom row first, and pending rows.
Model Make(std::initializer_list<const char*> rows, std::initializer_list<const char*> pending = {}) {
    Model m;
    int y = 0;
    for (const char* r : rows) {
        std::vector<RowBar> bars;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a Model cannot do.
        EXPECT_TRUE(ParseRow(r, bars, nullptr)) << r;
        SetRow(m, y++, bars, nullptr);
    }
    for (const char* r : pending) {
        std::vector<RowBar> bars;
        EXPECT_TRUE(ParseRow(r, bars, nullptr)) << r;
        AppendPending(m, bars);
    }
    return m;
}
std::vector<RowBar> Bars(const char* picture) {
    std::vector<RowBar> bars;
    EXPECT_TRUE(ParseRow(picture, bars, nullptr));
    return bars;
}
// Reads the cells, not the bar list, so it shows what the grid really holds. RowShape letters the
// bars afresh from the left: an entering "bb.cc..." reads back as "aa.bb...".
std::string Shape(const Board& b, int y) {
    std::vector<RowBar> out;
    for (int x = 0; x < kWidth;) {
        int bar = b.At(x, y);
        if (bar < 0) {
            ++x;
            continue;
        }
        // The cell at x matches itself, so len ends at 1 or more and the outer loop advances.
        // Touching bars stay apart because their indexes differ.
        int len = 0;
        while (x + len < kWidth && b.At(x + len, y) == bar) ++len;
        // stoneActive() makes a stone that has spent its hit read as an ordinary bar.
        out.push_back({.x = x, .length = len, .bomb = b.bars[size_t(bar)].bomb, .hard = b.bars[size_t(bar)].stoneActive()});
        x += len;
    }
    return RowShape(out);
}
int Occupied(const Board& b) {
    int n = 0;
    // Index 0 is a real bar; a negative cell is an empty one.
    for (int c : b.cells) n += c >= 0;
    return n;
}
}  // namespace

// One rise: pushedOut and entered count bars, while pendingAfter counts rows.
struct RiseCase {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> pending;
    size_t pushedOut, entered, pendingAfter;
    const char* row0;  // the bottom row afterwards
};

TEST(RiseRows, Table) {
    const char* top = "aaaabbbb";
    const RiseCase cases[] = {
        {"one row waiting: nothing enters yet", {"aa......"}, {"bb.cc..."}, 0, 0, 1, "........"},
        {"two waiting: the next one enters row 0", {"aa......"}, {"bb.cc...", "dddd...."}, 0, 2, 1, "aa.bb..."},
        {"a full stack pushes its top row out",
         {"a.......", "b.......", "c.......", "d.......", "e.......", "f.......", "g.......", "h.......", "i.......",
          "j.......", "k.......", top},
         {"mm......", "nn......"},
         2,
         1,
         1,
         "aa......"},
    };
    for (const auto& c : cases) {
        Model m;
        for (size_t y = 0; y < c.rows.size(); ++y) SetRow(m, int(y), Bars(c.rows[y]), nullptr);
        for (const char* p : c.pending) AppendPending(m, Bars(p));
        int before = Occupied(m.board);
        // The stack rises even when nothing enters: with one row waiting, "aa......" still leaves
        // row 0 bare. With two waiting, the one appended first enters and the other stays pending.
        RiseResult r = RiseRows(m);
        EXPECT_EQ(r.pushedOut.size(), c.pushedOut) << c.name;
        EXPECT_EQ(r.entered.size(), c.entered) << c.name;
        EXPECT_EQ(m.pending.size(), c.pendingAfter) << c.name;
        EXPECT_EQ(Shape(m.board, 0), c.row0) << c.name;
        int enteredCells = 0;
        for (int id : r.entered) enteredCells += m.board.bars[size_t(id)].length;
        int pushedCells = 0;
        // A bar pushed out keeps its entry in board.bars, so its length can still be read. In the
        // full stack 19 cells lose 8 and gain 2, which leaves 13.
        for (int id : r.pushedOut) pushedCells += m.board.bars[size_t(id)].length;
        EXPECT_EQ(Occupied(m.board), before - pushedCells + enteredCells) << c.name << ": nothing written outside the grid";
        // Every bar that stayed moved up one row with its cells.
        for (size_t y = 0; y + 1 < c.rows.size() && y + 1 < size_t(kHeight); ++y)
            EXPECT_EQ(Shape(m.board, int(y) + 1), RowShape(Bars(c.rows[y]))) << c.name << " row " << y + 1;
    }
}

TEST(DeleteRows, ScoresAndCombosAtOnce) {
    struct Case {
        int comboBefore;
        int points, combo;
    };
    // Bars of 4 and 4 cells: at combo 1 a bar scores its length, above that combo x length.
    for (Case c : {Case{0, 8, 1}, Case{1, 16, 2}, Case{4, 40, 5}}) {
        Model m = Make({"aaaabbbb", "cc......"});
        m.combo = c.comboBefore;
        m.score = 100;
        m.best = 90;
        DeletePlan plan = DeleteRows(m);
        // From combo 4 the row goes at combo 5 and gives 5 x 4 + 5 x 4 = 40, so the score ends at
        // 140, past the best of 90.
        EXPECT_EQ(plan.rowPoints, c.points) << c.comboBefore;
        EXPECT_EQ(m.score, 100 + c.points);
        EXPECT_EQ(m.best, m.score) << "the best follows a score that passes it";
        EXPECT_EQ(m.combo, c.combo);
        EXPECT_TRUE(m.board.RowEmpty(0));
        EXPECT_EQ(Shape(m.board, 1), RowShape(Bars("cc......"))) << "rows above wait for the next fall";
    }
    // The gap at column 4 keeps the row from being full, so the plan comes back empty.
    Model m = Make({"aaaa.bbb"});
    m.combo = 3;
    EXPECT_TRUE(DeleteRows(m).empty());
    EXPECT_EQ(m.score, 0);
    EXPECT_EQ(m.combo, 3) << "the combo ends at the turn's end, not on a pass without rows";
}

TEST(SettleLoop, FallsThatCompleteRowsDeleteAgain) {
    // The bar on row 1 falls into the gap of row 0 and completes it.
    Model m = Make({"aaaa.bbb", "....c..."});
    TurnReport r;
    SettleLoop(m, r);
    // Each pass reports a fall and a delete. The fallen bar makes the row 4 + 1 + 3 = 8 cells,
    // worth 8 at combo 1; the second pass finds nothing to delete and ends the loop.
    EXPECT_EQ(Describe(r), "fall 1\ndelete rows 0 points 8 combo 1 xp 8\nfall 0\ndelete none\n");
    EXPECT_EQ(m.score, 8);
    EXPECT_EQ(Occupied(m.board), 0);
    // A stone bar absorbs its first deletion: it stays, cracked, and scores nothing.
    Model stone = Make({"AAAAbbbb"});
    TurnReport hit;
    SettleLoop(stone, hit);
    // The 4 points come from the ordinary bar alone. The stone left behind fills half the row, so
    // the next pass deletes nothing.
    EXPECT_EQ(Describe(hit), "fall 0\ndelete rows 0 points 4 combo 1 stones 1 xp 4\nfall 0\ndelete none\n");
    EXPECT_EQ(Shape(stone.board, 0), RowShape(Bars("aaaa....")));
}

TEST(Experience, OneStagePerTargetAndNoCarry) {
    struct Case {
        int xp, amount;
        bool reached;
    };
    // Reaching the target is enough: 155 + 4 = 159 falls short and 158 + 2 = 160 gets there. What
    // goes beyond is dropped, so 158 + 4 also ends at 0 and a gain of 400 still gives a single
    // stage.
    for (Case c : {Case{0, 4, false}, Case{155, 4, false}, Case{158, 2, true}, Case{158, 4, true}, Case{0, 400, true}}) {
        Model m;
        m.xp = c.xp;
        m.stage = 3;
        EXPECT_EQ(GainExperience(m, c.amount), c.reached) << c.xp << "+" << c.amount;
        if (c.reached) {
            EXPECT_EQ(LevelUp(m), 1) << "a level-up brings a magnet";
        }
        EXPECT_EQ(m.stage, c.reached ? 4 : 3);
        EXPECT_EQ(m.xp, c.reached ? 0 : c.xp + c.amount);
    }
    Model top;
    // Both limits are met at once: LevelUp returns the magnets it added, here none, and leaves the
    // stage at its maximum.
    top.stage = kMaxStage;
    top.magnets = kMaxMagnets;
    EXPECT_EQ(LevelUp(top), 0) << "a full hand takes no more";
    EXPECT_EQ(top.stage, kMaxStage) << "the stage never wraps";
    Model m;
    m.xp = 90;
    m.stage = 7;
    ResetStages(m);
    EXPECT_EQ(m.stage, 1);
    EXPECT_EQ(m.xp, 0);
}

TEST(TurnEnd, RefillWarningEndAndCombo) {
    // The limits by height of the stack: a refill tops it up to two rows, nine rows show the
    // warning, and ten end the game.
    struct Case {
        std::vector<const char*> rows;
        int refill;
        bool warning, end;
    };
    const Case cases[] = {
        {{}, 2, false, false},
        {{"a......."}, 1, false, false},
        {{"a.......", "b......."}, 0, false, false},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, 0, true, false},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 0, true, true},
    };
    for (const auto& c : cases) {
        Model m;
        for (size_t y = 0; y < c.rows.size(); ++y) {
            // ParseRow rejects a picture that is not exactly kWidth long, so the short ones are
            // padded with gaps.
            std::string row = std::string(c.rows[y]) + std::string(size_t(kWidth) - std::string(c.rows[y]).size(), '.');
            SetRow(m, int(y), Bars(row.c_str()), nullptr);
        }
        EXPECT_EQ(RefillRows(m), c.refill) << c.rows.size() << " rows";
        EXPECT_EQ(WarningShown(m), c.warning) << c.rows.size() << " rows";
        EXPECT_EQ(CheckEnd(m), c.end) << c.rows.size() << " rows";
        EXPECT_EQ(m.gameOver, c.end);
    }
    struct ComboCase {
        int before, after, kept;
    };
    // A combo survives only a turn that raised it: 2 -> 3 keeps 3, while 2 -> 2 drops to 0.
    for (ComboCase c : {ComboCase{0, 0, 0}, ComboCase{2, 2, 0}, ComboCase{2, 3, 3}, ComboCase{0, 1, 1}}) {
        Model m;
        m.combo = c.after;
        EndTurnCombo(m, c.before);
        EXPECT_EQ(m.combo, c.kept) << c.before << " -> " << c.after;
    }
}

TEST(ContinueClear, EmptiesTheMiddleRowsOnce) {
    Model m = Make({"a.......", "b.......", "c.......", "d.......", "e.......", "f.......", "g.......", "h.......", "i.......",
                    "j......."});
    m.gameOver = true;
    // Each of the ten rows holds one bar, so the number taken equals the number of rows cleared.
    // The rows above the cleared band stay where they are, and the continue is spent.
    std::vector<int> taken = ContinueClear(m);
    EXPECT_EQ(taken.size(), size_t(kContinueHigh - kContinueLow + 1));
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(m.board.RowEmpty(y), (y >= kContinueLow && y <= kContinueHigh) || y >= 10) << "row " << y;
    EXPECT_FALSE(m.gameOver);
    EXPECT_FALSE(m.canContinue);
}

TEST(MagnetPull, TakesFiveBarsDrawnFromTheGivenStream) {
    Model a = Make({"a.b.c.d.", "e.f.g.h."}), b = a;
    // Equal seeds on equal boards, so the two pulls can differ only if something outside the given
    // stream has a say.
    eng::Rng r1(5), r2(5);
    std::vector<int> pa = MagnetPull(a, r1), pb = MagnetPull(b, r2);
    EXPECT_EQ(pa, pb) << "the same stream pulls the same bars";
    EXPECT_EQ(pa.size(), size_t(kMagnetBars));
    EXPECT_EQ(std::set<int>(pa.begin(), pa.end()).size(), pa.size());
    // Every bar here is one cell long, so the cells lost equal the bars pulled.
    EXPECT_EQ(Occupied(a.board), 8 - kMagnetBars);
    for (int id : pa) EXPECT_TRUE(a.board.CellsOf(id).empty());
    // With fewer bars than a magnet pulls, it takes what there is and stops.
    Model few = Make({"aa.b...."});
    eng::Rng r3(1);
    EXPECT_EQ(MagnetPull(few, r3).size(), 2u);
    EXPECT_EQ(Occupied(few.board), 0);
}

TEST(Editing, RowsAndPendingRowsKeepTheGridConsistent) {
    Model m = Make({"aaaa.bbb"}, {"cc.dd..."});
    int pendingBar = m.pending[0].front();
    EXPECT_TRUE(m.board.CellsOf(pendingBar).empty()) << "a waiting bar has no cells";
    // A pending bar is already in board.bars; its negative y keeps it apart from the bars on the
    // grid.
    EXPECT_LT(m.board.bars[size_t(pendingBar)].y, 0);
    std::vector<int> removed;
    // SetRow replaces the whole row: it hands the old bars back through removed and returns the
    // new ones.
    std::vector<int> ids = SetRow(m, 0, Bars("e......f"), &removed);
    EXPECT_EQ(removed.size(), 2u) << "the bars that stood in the row";
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(Shape(m.board, 0), RowShape(Bars("e......f")));
    EXPECT_EQ(Occupied(m.board), 2);
    // Pending rows hold indexes into board.bars, so both have to be emptied together.
    ClearBars(m);
    EXPECT_TRUE(m.board.bars.empty());
    EXPECT_TRUE(m.pending.empty());
    EXPECT_EQ(Occupied(m.board), 0);
}
