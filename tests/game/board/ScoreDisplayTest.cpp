#include <gtest/gtest.h>

#include "game/board/GameController.h"
#include "tests/support/GameTest.h"

TEST(ScoreDisplay, ANewScoreCountKeepsThePointsOfTheOneItCutShort) {
    gametest::Driver d({.seed = 8});
    ASSERT_TRUE(d.LoadGame(nullptr));
    GameController* gc = d.game();
    gc->scoreDisplay.ScoreCountTo(10, 0, false);
    d.Step(5);
    gc->scoreDisplay.ScoreCountTo(20, 0, false);  // the first count is still running
    d.Step(60);
    EXPECT_EQ(gc->scoreDisplay.UI_CurrentScore->text, "30") << "the label ends on both counts";
    EXPECT_EQ(gc->model().score, 0) << "a count only animates the label";
}

