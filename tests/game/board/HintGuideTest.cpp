/*
 * Plays a tutorial and then a normal game through the driver to check when hints are offered and
 * what they show. In the normal game each turn asks for a hint, compares it with the legal moves,
 * the bot's choice and what is lit on the board, and then plays it, so the next hint is asked on a
 * new position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "tests/support/GameTest.h"

namespace {

bool HintButtonShown() {
    for (auto* b : eng::UISystem::VisibleButtons())
        if (b->operation == "ShowHint") return true;
    return false;
}

// In the tutorial no hint is offered, not even its button; in a game the button is there and every hint is a legal move, the bot's own, lit on its bar, free of charge.
TEST(Hint, NeverInTheTutorialThenTheBotsLegalMove) {
    {
        // The inner scope ends the tutorial's driver before the second one is made.
        gametest::Driver d({.seed = 5});
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.LoadGame(nullptr));
        ASSERT_TRUE(gametest::ClickOperation(d, "OnBtnStart"));
        d.Step(60);
        ASSERT_TRUE(d.RunUntilIdle());
        GameController* gc = d.game();
        ASSERT_TRUE(gc->tutorial());
        ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
        EXPECT_FALSE(HintButtonShown());
        EXPECT_FALSE(gc->ShowHint());
        EXPECT_FALSE(gc->hint());
    }
    gametest::Driver d({.seed = 5});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    GameController* gc = d.game();
    ASSERT_FALSE(gc->tutorial());
    ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
    EXPECT_TRUE(HintButtonShown());
    // The game may leave PLAY before 20 turns are up, and then no further hint is asked for.
    for (int turn = 0; turn < 20 && gc->CURRENT_STATE == GAME_EVENT_TYPE::PLAY; ++turn) {
        int score = gc->model().score, magnets = gc->magnets();
        ASSERT_TRUE(gc->ShowHint()) << "turn " << turn;
        // Copied, because the controller's own hint is gone once the move is played.
        gametest::Move hint = *gc->hint();
        std::vector<gametest::Move> legal = gametest::LegalMoves(gc->model().board);
        EXPECT_NE(std::find(legal.begin(), legal.end(), hint), legal.end()) << "turn " << turn;
        EXPECT_TRUE(hint == *BoardRules::ChooseMove(gc->model().board, gc->model().combo));
        std::vector<int> glow = gc->GlowingBars();
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(glow.front(), gc->model().board.At(hint.x, hint.y));
        // Starting at -1, off the board, shows up a target that was never filled in. Bars slide
        // along their row, so the target keeps the hint's y.
        int tx = -1, ty = -1;
        ASSERT_TRUE(gc->TargetShown(tx, ty));
        EXPECT_EQ(tx, hint.to);
        EXPECT_EQ(ty, hint.y);
        EXPECT_EQ(gc->model().score, score);
        EXPECT_EQ(gc->magnets(), magnets);
        ASSERT_TRUE(gametest::PlayMove(d, hint));
        EXPECT_FALSE(gc->hint()) << "the move puts the hint out";
        EXPECT_TRUE(gc->GlowingBars().empty());
    }
}

}  // namespace
