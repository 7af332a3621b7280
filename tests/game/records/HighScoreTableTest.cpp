/*
 * Checks the ranking of finished games: highest score first, ten at most, with the position of a
 * new entry reported by the insert. The same order and limit must hold when a whole unsorted list
 * is assigned.
 */
#include "game/records/HighScoreTable.h"

#include <gtest/gtest.h>

namespace {

HighScoreTable::Entry Game(int score, int moves = 0) { return {score, 1, "2027-01-02", moves, ""}; }

std::vector<int> Scores(const HighScoreTable& t) {
    std::vector<int> s;
    for (auto& e : t.entries()) s.push_back(e.score);
    return s;
}

TEST(HighScoreTable, KeepsTheTenBestAndSaysWhereANewOneWent) {
    HighScoreTable t;
    for (int s : {500, 100, 900, 300, 700, 200, 800, 400, 600, 1000}) t.Insert(Game(s));
    EXPECT_EQ(Scores(t), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
    struct Case {
        const char* what;
        int score;
        int rank;
    };
    // Ranks count from 0. A 650 lands behind 1000, 900, 800 and 700, so at 4; a second 800 goes
    // behind the first one at 2, so at 3.
    const Case cases[] = {
        {"a new best", 1200, 0},
        {"in the middle", 650, 4},
        {"below the ten: not kept", 50, -1},
        {"tied with the lowest kept: below it, so out", 100, -1},
        {"tied with one above: after the earlier game", 800, 3},
    };
    for (const Case& c : cases) {
        HighScoreTable copy = t;
        // The 99 moves mark the new entry, as the games already in the table have 0.
        EXPECT_EQ(copy.Insert(Game(c.score, 99)), c.rank) << c.what;
        EXPECT_EQ(copy.entries().size(), 10u) << c.what;
        if (c.rank >= 0) {
            EXPECT_EQ(copy.entries()[size_t(c.rank)].moves, 99) << c.what;
        }
    }
}

TEST(HighScoreTable, AFileOfAnyOrderAndLengthReadsAsTheTenBest) {
    HighScoreTable t;
    std::vector<HighScoreTable::Entry> read;
    // Since 5 and 14 share no factor, this gives each score from 0 to 13 once, out of order: 0, 5,
    // 10, 1 and so on.
    for (int s = 0; s < 14; ++s) read.push_back(Game((s * 5) % 14));
    t.Assign(read);
    EXPECT_EQ(Scores(t), (std::vector<int>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4}));
}

}  // namespace
