#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/board/GameController.h"
#include "tests/support/GameTest.h"

namespace {

void Press(gametest::Driver& d, eng::Key k) {
    eng::Input::KeyDown(k);
    eng::Input::KeyUp(k);
    d.Step();
}

// Escape with a bar taken puts the bar back and is the board's alone, on the very frame it is
// pressed, whichever of the board and the screens reads it first; without a taken bar it is
// the screens' back key.
TEST(KeyboardPlay, EscapeBelongsToTheBoardOnlyWhileABarIsTaken) {
    gametest::Driver d({.seed = 3});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    GameController* gc = d.game();
    EXPECT_FALSE(gc->TakesBackKey()) << "nothing taken: Escape is the back key";

    Press(d, eng::Key::Down);
    int bar = gc->keyboard().selected();
    ASSERT_GE(bar, 0);
    const BoardRules::Bar before = gc->model().board.bars[size_t(bar)];
    Press(d, eng::Key::Enter);
    ASSERT_TRUE(gc->drag().keyHeld());
    EXPECT_TRUE(gc->TakesBackKey()) << "a screen reading Escape before the board must leave it alone";
    Press(d, before.x > 0 ? eng::Key::Left : eng::Key::Right);

    Press(d, eng::Key::Escape);
    EXPECT_FALSE(gc->drag().keyHeld());
    EXPECT_TRUE(gc->TakesBackKey()) << "a screen reading Escape after the board must leave it alone";
    eng::GameObject* obj = gc->view().Of(bar);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->transform().position().x, float(before.x)) << "the bar went home";
    EXPECT_EQ(gc->drag().ghost(), nullptr);
    d.Step();
    EXPECT_FALSE(gc->TakesBackKey()) << "the next Escape is the back key again";
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
}

}  // namespace
