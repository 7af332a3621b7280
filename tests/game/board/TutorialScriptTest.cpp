#include <gtest/gtest.h>

#include "game/board/TutorialScript.h"

namespace {

// Rows bottom first, in the pictures of the scenario scripts.
BoardRules::Board BoardOf(std::initializer_list<const char*> rows) {
    BoardRules::Board b;
    int y = 0;
    for (const char* row : rows) {
        std::vector<BoardRules::RowBar> bars;
        EXPECT_TRUE(BoardRules::ParseRow(row, bars, nullptr)) << row;
        for (auto& r : bars) b.Add({.x = r.x, .y = y, .length = r.length});
        ++y;
    }
    return b;
}

// The glow goes to the scripted bar when it can make the move, else to the nearest bar that
// can, and to none when no bar can (the tutorial then ends rather than wait for ever).
TEST(TutorialScript, GlowBar) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;
        int turn;
        int glowX, glowY;  // leftmost cell of the glowing bar; -1: none
    } cases[] = {
        {"opening: the bar on column 5", {"aaa..bbc", "dd...eef"}, 0, 5, 1},
        {"first move: no other bar may be picked", {"aaa.bb.c", "dd.....f"}, 0, -1, -1},
        {"scripted bar blocked, another can", {"aa.bb.cc", "dddeeeff"}, 1, 3, 0},
        {"scripted bar already on the column", {"....aaaa"}, 1, -1, -1},
        {"nothing reaches the column", {"aaaabbbb", "cccc.ddd"}, 2, -1, -1},
        {"scripted cell is inside a longer bar", {"........", ".ddd...."}, 2, 1, 1},
        {"past the script", {"a......."}, 4, -1, -1},
    };
    for (const auto& c : cases) {
        BoardRules::Board b = BoardOf(c.rows);
        int bar = TutorialScript::GlowBar(b, c.turn);
        if (c.glowX < 0) {
            EXPECT_EQ(bar, -1) << c.name;
            continue;
        }
        ASSERT_GE(bar, 0) << c.name;
        EXPECT_EQ(b.bars[size_t(bar)].x, c.glowX) << c.name;
        EXPECT_EQ(b.bars[size_t(bar)].y, c.glowY) << c.name;
    }
}

}  // namespace
