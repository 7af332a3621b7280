/*
 * Feeds finished games into the statistics and checks the figures drawn from them: game count,
 * average and median score, best combo, rows and play time. It also loads ready-made totals, with
 * bad values among them.
 */
#include "game/records/GameStatistics.h"

#include <gtest/gtest.h>

namespace {

TEST(GameStatistics, AverageAndMedianOverEveryFinishedGame) {
    struct Case {
        const char* what;
        std::vector<int> scores;
        double average, median;
    };
    // For {10, 40, 20, 1000} the sorted middle pair is 20 and 40, so the median is 30, while the
    // average is 1070 / 4 = 267.5.
    const Case cases[] = {
        {"no game yet", {}, 0, 0},
        {"one game", {120}, 120, 120},
        {"an odd count: the middle one", {10, 500, 30}, 180, 30},
        {"an even count: between the two middle ones", {10, 40, 20, 1000}, 267.5, 30},
        {"the same score many times", {5, 5, 5, 9}, 6, 5},
    };
    for (const Case& c : cases) {
        GameStatistics s;
        for (int score : c.scores) s.Add({score, 0, 0, 0});
        EXPECT_EQ(s.games(), int64_t(c.scores.size())) << c.what;
        EXPECT_DOUBLE_EQ(s.averageScore(), c.average) << c.what;
        EXPECT_DOUBLE_EQ(s.medianScore(), c.median) << c.what;
    }
}

TEST(GameStatistics, BestComboRowsAndTimeAddUp) {
    GameStatistics s;
    s.Add({100, 4, 12, 61.5});
    s.Add({300, 9, 30, 120});
    s.Add({0, 2, 0, 8.5});
    EXPECT_EQ(s.bestCombo(), 9);
    EXPECT_EQ(s.rowsCleared(), 42);
    EXPECT_DOUBLE_EQ(s.playSeconds(), 190);
    // Read back from a file, the count of games follows the scores; nonsense counts are dropped.
    GameStatistics read;
    // Pairs are a score and how often it occurred: 100 twice and 300 once make three games with
    // median 100. The negative score and the zero count drop out.
    read.Assign({{100, 2}, {300, 1}, {-5, 3}, {7, 0}}, -1, -4, -2);
    EXPECT_EQ(read.games(), 3);
    EXPECT_DOUBLE_EQ(read.medianScore(), 100);
    EXPECT_EQ(read.bestCombo(), 0);
    EXPECT_EQ(read.rowsCleared(), 0);
}

}  // namespace
