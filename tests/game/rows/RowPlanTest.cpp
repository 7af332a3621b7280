/*
 * Covers the two steps that make a row: Generate writes a plan of bar lengths from left to right,
 * with 0 for an empty cell, and Place turns the plan into bars with start columns, working from
 * the right edge. The first test checks rules over 20000 plans from one fixed seed, so a failing
 * index can be repeated; the second traces a single plan by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "game/board/BoardRules.h"
#include "game/rows/RowPlan.h"

TEST(RowPlan, InvariantsOverManySeeds) {
    eng::Rng rng(12345);
    int trimmedToZero = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<int> plan;
        RowPlan::Generate(plan, rng, BoardRules::kWidth);
        int total = std::accumulate(plan.begin(), plan.end(), 0);
        int empties = int(std::count(plan.begin(), plan.end(), 0));
        ASSERT_TRUE(total == 6 || total == 7) << i;
        int tally[5] = {};
        for (int n : plan) tally[n]++;
        // No length may occur more than three times in one plan.
        for (int len = 1; len <= 4; ++len) ASSERT_LT(tally[len], 4) << i;
        ASSERT_GE(plan.back(), 1) << "the rightmost cell is always filled";
        auto placed = RowPlan::Place(plan, BoardRules::kWidth);
        ASSERT_FALSE(placed.empty());
        EXPECT_EQ(placed.front().start + placed.front().length, 8) << "rightmost bar first, touching the edge";
        for (size_t k = 1; k < placed.size(); ++k) ASSERT_LT(placed[k].start, placed[k - 1].start);
        ASSERT_GE(placed.back().start, 0);
        // A row with 6 filled cells needs 2 empty ones, so a third 0 in its plan must be a bar
        // that was trimmed to nothing.
        if (empties > 8 - total) ++trimmedToZero;
    }
    EXPECT_GT(trimmedToZero, 0) << "bars trimmed to nothing stay in the plan as empty cells";
}

TEST(RowPlan, PlacementDropsWhatFallsOffTheLeft) {
    // One 1-cell bar trimmed to 0 plus one inserted empty cell: 9 entries' worth of width.
    auto placed = RowPlan::Place({1, 0, 1, 0, 2, 3}, BoardRules::kWidth);
    // From the right: 3 takes columns 5 to 7, 2 takes 3 and 4, the 0 takes column 2, 1 takes
    // column 1 and the next 0 takes column 0. The first 1 would start at -1 and is dropped, which
    // leaves three bars.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].start, 5);
    EXPECT_EQ(placed[0].length, 3);
    EXPECT_EQ(placed[1].start, 3);
    EXPECT_EQ(placed[2].start, 1);
}
