#include <gtest/gtest.h>

#include "game/board/BoardRules.h"

using namespace BoardRules;

namespace {
// Builds a board from pictures, bottom row first.
Board FromRows(std::initializer_list<const char*> rows) {
    Board b;
    int y = 0;
    for (const char* r : rows) {
        std::vector<RowBar> bars;
        EXPECT_TRUE(ParseRow(r, bars, nullptr)) << r;
        for (auto& rb : bars) {
            Bar bar;
            bar.x = rb.x;
            bar.y = y;
            bar.length = rb.length;
            bar.bomb = rb.bomb;
            bar.hard = rb.hard;
            b.Add(bar);
        }
        ++y;
    }
    return b;
}
std::string Row(const Board& b, int y) {
    int o = 0, s = 0, m = 0;
    return RowPicture(b, y, o, s, m);
}
}  // namespace

struct SpanCase {
    const char* row;
    int column;
    int min, max;
};
const SpanCase kSpans[] = {
    {"....aaaa", 4, 0, 5},  // alone on the row: every start column 0..4
    {"aaaa....", 0, 0, 5},
    {".b.a..c.", 3, 2, 6},  // bounded by its neighbours on both sides
    {"bbaa....", 2, 2, 7},  // touching a neighbour: cannot move towards it
    {"aabb....", 0, 0, 1},  // pinned against the wall and a neighbour
    {"a......b", 0, 0, 7},
    {"...aaa..", 3, 0, 6},
    {"b..aa..c", 3, 1, 6},
};

TEST(FreeSpan, Table) {
    for (const auto& c : kSpans) {
        Board b = FromRows({c.row});
        int held = b.At(c.column, 0);
        ASSERT_GE(held, 0) << c.row;
        Span s = FreeSpan(b, held, float(c.column));
        EXPECT_EQ(s.min, c.min) << c.row;
        EXPECT_EQ(s.max, c.max) << c.row;
    }
}

struct FallCase {
    std::initializer_list<const char*> before;
    std::vector<std::string> after;  // bottom row first
    size_t bars;                     // how many bars fell
};

TEST(Settle, Table) {
    const FallCase cases[] = {
        // one cell over a gap, the other on a bar: it stays
        {{"a.......", "bb......"}, {"a.......", "bb......"}, 0},
        // several rows in one fall
        {{"........", "........", "........", "..aaa..."}, {"..aaa...", "........", "........", "........"}, 1},
        // a stack follows the bar under it, lowest first
        {{"aaaa....", "........", ".bb.....", ".cc.....", "dd......"},
         {"aaaa....", ".bb.....", ".cc.....", "dd......", "........"}, 3},
        // bars of one row never block each other
        {{"a.......", ".bbbcc.."}, {"abbbcc..", "........"}, 2},
    };
    for (const auto& c : cases) {
        Board b = FromRows(c.before);
        auto falls = Settle(b);
        EXPECT_EQ(falls.size(), c.bars);
        for (size_t y = 0; y < c.after.size(); ++y) {
            std::vector<RowBar> want, got;
            ParseRow(c.after[y], want, nullptr);
            ParseRow(Row(b, int(y)), got, nullptr);
            EXPECT_EQ(RowShape(got), RowShape(want)) << "row " << y << " of case starting " << *c.before.begin();
        }
    }
}

TEST(PlanDelete, TwoRowsAtComboZeroScoreAtComboTwo) {
    Board b = FromRows({"aaaabbbb", "ccccdddd"});
    DeletePlan p = PlanDelete(b, 0);
    EXPECT_EQ(p.rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(p.comboAtRow, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.combo, 2);
    EXPECT_EQ(p.rowPoints, 32);
}

TEST(PlanDelete, StoneBarAbsorbsOneHit) {
    Board b = FromRows({"AAAAbbbc"});
    DeletePlan p = PlanDelete(b, 0);
    EXPECT_TRUE(p.rowStoneHit);
    EXPECT_EQ(p.rowPoints, 4);
    ApplyDelete(b, p);
    EXPECT_EQ(Row(b, 0), "aaaa....");  // spent: prints as ordinary
    EXPECT_FALSE(b.RowFull(0));
}

TEST(PlanDelete, BombUnderBarOfThreeDestroysItOnce) {
    // A bomb of 2 in the full row with a 3-bar resting on both of its cells.
    Board b = FromRows({"00aaaabb", "ccc....."});
    DeletePlan p = PlanDelete(b, 0);
    ASSERT_EQ(p.blast.size(), 2u);
    int destroyed = 0;
    for (auto& h : p.blast) destroyed += h.outcome == DeletePlan::BlastOutcome::Destroyed;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(p.blastPoints, 3);
}

TEST(PlanDelete, ChainedBombTakesSideNeighboursAndStoneSurvives) {
    // Row 0 full with a bomb at 0; the bomb above it also hits e (right) and the stone (above).
    Board b = FromRows({"0aaaabbc", "1e......", "FF......"});
    DeletePlan p = PlanDelete(b, 2);
    EXPECT_EQ(p.combo, 3);
    bool eDestroyed = false, stoneHit = false;
    for (auto& h : p.blast) {
        const Bar& bar = b.bars[size_t(h.bar)];
        if (bar.y == 1 && bar.x == 1) eDestroyed = h.outcome == DeletePlan::BlastOutcome::Destroyed;
        if (bar.hard) stoneHit = h.outcome == DeletePlan::BlastOutcome::StoneHit;
    }
    EXPECT_TRUE(eDestroyed);
    EXPECT_TRUE(stoneHit);
    EXPECT_EQ(p.blastPoints, 3);   // e at combo 3; bombs score nothing
    EXPECT_EQ(p.rowPoints, 3 * 7);  // a, b, c of the row at combo 3
}

TEST(PlanDelete, BombInTopRowHasNoNeighbourAbove) {
    Board b;
    for (int y = 0; y < kHeight - 1; ++y) b.Add({0, y, 1});
    b.Add({0, kHeight - 1, 1, true});  // bomb at the top
    for (int x = 1; x < kWidth; ++x) b.Add({x, kHeight - 1, 1});
    DeletePlan p = PlanDelete(b, 0);
    ASSERT_EQ(p.rows, (std::vector<int>{kHeight - 1}));
    ASSERT_EQ(p.blast.size(), 2u);  // the bar below, then the bomb itself
}

TEST(Rise, PushesTopRowOut) {
    Board b = FromRows({"aaaa....", "........", "........", "........", "........", "........", "........", "........",
                        "........", "........", "........", "bb......"});
    auto out = Rise(b);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(b.bars[size_t(out[0])].length, 2);
    EXPECT_EQ(Row(b, 1), "aaaa....");
    EXPECT_TRUE(b.RowEmpty(0));
    EXPECT_TRUE(b.RowEmpty(kHeight - 1));
}

TEST(ParseRow, RejectsBadPictures) {
    std::vector<RowBar> bars;
    std::string err;
    for (const char* bad : {"aaaaabbb", "aaa", "aaaa....x", "aa#.....", "aa .....", ""})
        EXPECT_FALSE(ParseRow(bad, bars, &err)) << bad;
    ASSERT_TRUE(ParseRow("aAA0..bb", bars, &err));
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_TRUE(bars[1].hard);
    EXPECT_TRUE(bars[2].bomb);
}
