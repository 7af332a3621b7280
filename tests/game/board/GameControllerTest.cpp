/*
 * Drives the controller through a simulated pointer and frame steps, and interrupts it at awkward
 * moments: a state change while a bar is held, a reset during a turn, and a restart during a turn
 * that would end the game. Each test then checks that nothing of the interrupted work lingers in
 * the model, the view or the events, and that play can go on.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/board/GameController.h"
#include "game/screens/UIPop.h"
#include "tests/support/GameTest.h"

namespace {

// A normal game waiting for its first move, and that move.
gametest::Move FirstMove(gametest::Driver& d) {
    // The expectations here do not stop the test, so an empty list still needs a move to return;
    // front() on it would be undefined.
    EXPECT_TRUE(gametest::StartNormalGame(d));
    auto legal = gametest::LegalMoves(d.game()->model().board);
    EXPECT_FALSE(legal.empty());
    return legal.empty() ? gametest::Move{0, 0, 0} : legal.front();
}

}  // namespace

TEST(GameController, ReleaseAfterTheStateChangedPutsTheBarBack) {
    gametest::Driver d({.seed = 3});
    gametest::Move m = FirstMove(d);
    GameController* gc = d.game();
    d.PointerDown(d.CellToScreen(float(m.x), float(m.y)));
    d.Step();
    // The extra 0.3 holds the bar between two cells, so only a real return home gives exactly m.x
    // below.
    d.PointerMove(d.CellToScreen(float(m.to) + 0.3f, float(m.y)));
    d.Step();
    ASSERT_TRUE(gc->drag().held());
    gc->CURRENT_STATE = GAME_EVENT_TYPE::FINISH;  // as another control would
    d.PointerUp(d.pointer());
    d.Step(2);
    EXPECT_FALSE(gc->drag().held());
    EXPECT_FALSE(gc->drag().ghost());
    auto barAt = [gc](int x, int y) { return gc->view().Of(gc->model().board.At(x, y)); };
    ASSERT_NE(barAt(m.x, m.y), nullptr);
    EXPECT_EQ(barAt(m.x, m.y)->transform().position().x, float(m.x));
    // The state was changed by hand, so it is put back by hand before the next pick.
    gc->CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    std::string before = d.BoardPicture();
    EXPECT_TRUE(gametest::PlayMove(d, m)) << "later picks still work";
    EXPECT_NE(d.BoardPicture(), before) << "the move was taken and its turn ran";
}

TEST(GameController, ResetDuringATurnStopsEverythingWorkingOnTheBoard) {
    gametest::Driver d({.seed = 5});
    gametest::Move m = FirstMove(d);
    GameController* gc = d.game();
    gametest::DragWithoutWaiting(d, m);
    d.Step(2);
    ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::WATING);
    gc->ReSetGame(false);
    // Long enough for leftover steps of the turn to show themselves by touching the cleared board
    // or the state.
    d.Step(120);
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::NONE);
    EXPECT_TRUE(gc->model().board.bars.empty());
    EXPECT_TRUE(gc->model().pending.empty());
    EXPECT_TRUE(gc->view().bars().empty());
    EXPECT_EQ(gc->model().score, 0);
    // ReSetGame(false) leaves the game at NONE with no bars; StartGame is what brings it back to
    // PLAY.
    gc->StartGame();
    EXPECT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
}


// A restart throws the board off as it stands: a turn under way stops with it, so the game it
// was ending never offers its continue over the new one.
TEST(GameController, ARestartDuringATurnStopsTheTurn) {
    gametest::Driver d({.seed = 6});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    GameController* gc = d.game();
    int ends = 0, offers = 0;
    eng::Subscription a = gc->events.gameEnded.Subscribe([&ends](int, bool) { ++ends; });
    eng::Subscription b = gc->events.stackReachedTop.Subscribe([&offers] { ++offers; });
    // Sliding the top bar from column 0 to 1 fills no row, so nothing clears. The rise then lifts
    // nine rows to ten, the height that ends a game.
    gametest::SetBoard(gc, std::vector<std::string>(9, "aaa.bbbb"), {"cc.dd.ee", "ff.gg.hh"});
    gametest::DragWithoutWaiting(d, {0, 8, 1});  // this turn ends the game
    ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::WATING);
    // The restart comes while the turn is still running, before either event has fired, so both
    // counters must stay at 0.
    gc->ReStart();
    ASSERT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
    EXPECT_TRUE(d.popups()->OpenNumbers().empty());
    EXPECT_FALSE(gc->model().gameOver);
    EXPECT_EQ(gametest::CheckBoard(*gc, false), "");
}
