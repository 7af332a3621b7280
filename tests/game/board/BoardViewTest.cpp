#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "game/rows/Leveling.h"
#include "tests/support/GameTest.h"

namespace {

using gametest::SetBoard;

bool BombArmed() {
    for (auto* t : Tetromino::Live())
        if (auto* fx = t->gameObject()->Find("BombEffect"); fx && fx->activeSelf()) return true;
    return false;
}

// Sequences that let go of bars before they send them off: a bomb chain (its bars wait for the
// fuse), the continue (its middle rows wait a second), a clear that leaves the bottom bare (the
// refill's rows rise after it).
struct Sequence {
    const char* name;
    std::function<void(GameController*, gametest::Driver&)> start;  // leaves it under way
};
const Sequence kSequences[] = {
    {"a bomb chain",
     [](GameController* gc, gametest::Driver& d) {
         // d falls into row 0 and fills it; the bomb under e's row goes off and sets off another.
         SetBoard(gc, {"0aaaabb.", "1e...g..", "f......d"}, {"gg.hh.ii", "gg.hh.ii"});
         gametest::DragWithoutWaiting(d, {5, 1, 4});
     }},
    {"the continue",
     [](GameController* gc, gametest::Driver&) {
         std::vector<std::string> full(10, "aaa.bbbb");
         SetBoard(gc, full, {"cc.dd.ee", "cc.dd.ee"});
         gc->modelForTests().gameOver = true;
         gc->CURRENT_STATE = GAME_EVENT_TYPE::FINISH;
         gc->DoContinue();
     }},
    {"a clear and the refill",
     [](GameController* gc, gametest::Driver& d) {
         SetBoard(gc, {"aaa.bbbb", "c......."}, {"dd.ee.ff"});
         gametest::DragWithoutWaiting(d, {0, 1, 3});
     }},
    {"a row made in the turn that enters and clears in it",
     [](GameController* gc, gametest::Driver& d) {
         // The clear leaves the board bare; of the refill's two rows the second is the full row
         // the turn's own rise made.
         SetBoard(gc, {"aaa.bbbb", "c......."}, {"dd.ee.ff"});
         gc->Level->injected.push_back(gametest::Bars("aaaabbbb"));
         gametest::DragWithoutWaiting(d, {0, 1, 3});
     }},
};

// Bar objects of the scene that are switched off: a row is made hidden with its turn and shown
// as it rises, so at rest there are none.
int HiddenBars() {
    int n = 0;
    for (auto* t : eng::World::FindObjectsOfType<Tetromino>(true)) n += !t->gameObject()->activeInHierarchy();
    return n;
}

// A normal game with the sequence under way.
GameController* Begin(gametest::Driver& d, const Sequence& s) {
    EXPECT_TRUE(gametest::StartNormalGame(d));
    GameController* gc = d.game();
    if (gc) s.start(gc, d);
    return gc;
}

// The model changes at once when the rules play the sequence; the view's bars are the model's
// from that moment on, at every frame of the animation (only their places lag behind), and
// stand where the model has them once it rests.
TEST(BoardView, HoldsTheModelsBarsAtEveryFrameOfASequence) {
    for (const Sequence& s : kSequences) {
        SCOPED_TRACE(s.name);
        gametest::Driver d({.seed = 4});
        GameController* gc = Begin(d, s);
        ASSERT_NE(gc, nullptr);
        for (int frame = 0; frame < 60 * 10 && !d.Idle(); ++frame) {
            ASSERT_EQ(gametest::CheckBoard(*gc, false), "") << "frame " << frame << "\n" << d.BoardPicture();
            d.Step();
        }
        ASSERT_TRUE(d.Idle());
        d.Step(gametest::kSettleFrames);
        EXPECT_EQ(gametest::CheckBoard(*gc, true), "") << d.BoardPicture();
        EXPECT_EQ(HiddenBars(), 0) << "every bar made with the turn was shown";
    }
}

// A reset that cuts a sequence short where the board has let go of bars it has not yet sent
// off (bombs on their fuse, the continue's middle rows) takes those bars too: nothing is left
// standing that the board does not hold.
TEST(BoardView, AResetLeavesNoBarTheBoardDoesNotHold) {
    for (const Sequence& s : kSequences) {
        SCOPED_TRACE(s.name);
        gametest::Driver d({.seed = 4});
        GameController* gc = Begin(d, s);
        ASSERT_NE(gc, nullptr);
        if (std::string(s.name) == "a bomb chain") {
            for (int i = 0; i < 240 && !BombArmed(); ++i) d.Step();
            ASSERT_TRUE(BombArmed()) << d.BoardPicture();
        } else {
            d.Step(30);  // the bars have left the board and wait for their step
        }
        gc->ReSetGame(true);
        ASSERT_TRUE(d.RunUntilIdle());
        d.Step(gametest::kSettleFrames);
        EXPECT_EQ(gametest::CheckBoard(*gc, true), "") << d.BoardPicture();
    }
}

}  // namespace
