/*
 * Walks through the whole tutorial in a running game, for two seeds, and tries every legal move at
 * every step. Before each scripted move the test reads the glowing bar and the shown target, plays
 * all the other moves and compares board, glow and state with what they were. Only then does it
 * play the scripted move, which leads to the next step or, after the last one, to a normal game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/GameController.h"
#include "game/board/TutorialScript.h"
#include "tests/support/GameTest.h"

namespace {

std::string Describe(const gametest::Move& m) {
    return "(" + std::to_string(m.x) + "," + std::to_string(m.y) + ")->" + std::to_string(m.to);
}

// Whatever the player tries, the tutorial either takes the lit bar's scripted move or leaves
// the board as it was; one bar glows at a time, its target shows, and after the fourth move a
// normal game waits for its first move. Every other move of every board on the way is tried.
TEST(TutorialPaths, EveryOtherMoveIsRefusedAndTheLitMoveAlwaysExists) {
    for (uint64_t seed : {1u, 7u}) {
        gametest::Driver d({.seed = seed});
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.LoadGame(nullptr));
        GameController* gc = d.game();
        gc->StartGame();
        ASSERT_TRUE(d.RunUntilIdle());
        for (int turn = 0; turn < TutorialScript::kMoves; ++turn) {
            ASSERT_TRUE(gc->tutorial()) << "seed " << seed << ", move " << turn;
            ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY) << "move " << turn << "\n" << d.BoardPicture();
            std::vector<int> glow = gc->GlowingBars();
            ASSERT_EQ(glow.size(), 1u) << "move " << turn << "\n" << d.BoardPicture();
            // A copy, not a reference, since the moves played below act on the board that holds
            // this bar.
            const BoardRules::Bar lit = gc->model().board.bars[size_t(glow.front())];
            const int drop = TutorialScript::DropColumn(turn);
            int tx = -1, ty = -1;
            ASSERT_TRUE(gc->TargetShown(tx, ty)) << "move " << turn;
            EXPECT_EQ(tx, drop) << "move " << turn;
            EXPECT_EQ(ty, lit.y) << "move " << turn;

            const std::string before = d.BoardPicture();
            const gametest::Move scripted{lit.x, lit.y, drop};
            bool found = false;
            // One list can serve the whole loop because each move tried must leave the board as it
            // was.
            for (const gametest::Move& m : gametest::LegalMoves(gc->model().board)) {
                if (m.x == scripted.x && m.y == scripted.y && m.to == scripted.to) {
                    found = true;
                    // Playing the scripted move here would advance the tutorial with other moves
                    // still untried, so it is only noted as possible.
                    continue;
                }
                // A true result says that the drag was carried out, not that the game accepted it;
                // the picture compared next shows the refusal.
                ASSERT_TRUE(gametest::PlayMove(d, m)) << Describe(m);
                ASSERT_EQ(d.BoardPicture(), before) << "move " << turn << " took " << Describe(m);
                ASSERT_EQ(gc->GlowingBars(), glow) << "move " << turn << " after " << Describe(m);
                ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY) << Describe(m);
            }
            ASSERT_TRUE(found) << "seed " << seed << ": the lit bar cannot make move " << turn << "\n" << before;
            ASSERT_TRUE(gametest::PlayMove(d, scripted)) << Describe(scripted);
            ASSERT_FALSE(gc->model().gameOver) << "the stack went over the top in move " << turn;
        }
        EXPECT_FALSE(gc->tutorial()) << "seed " << seed;
        EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
        EXPECT_TRUE(gc->GlowingBars().empty());
        int tx = 0, ty = 0;
        EXPECT_FALSE(gc->TargetShown(tx, ty));
        EXPECT_EQ(gc->model().score, 0) << "a normal game starts at 0";
        EXPECT_FALSE(gametest::LegalMoves(gc->model().board).empty()) << d.BoardPicture();
    }
}

}  // namespace
