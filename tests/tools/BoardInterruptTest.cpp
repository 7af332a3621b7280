#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "game/progress/PlayerProgress.h"
#include "game/screens/ScreenManager.h"
#include "tools/GameDriver.h"
#include "tools/Monkey.h"
#include "tools/Moves.h"

namespace {

bool BombArmed() {
    for (auto* t : Tetromino::Live())
        if (auto* fx = t->gameObject()->Find("BombEffect"); fx && fx->activeSelf()) return true;
    return false;
}

// A reset that cuts a sequence short where the board has let go of bars it has not yet sent
// off (bombs on their fuse, the continue's middle rows) takes those bars too: nothing is left
// standing that the board does not hold.
TEST(BoardInterrupt, AResetLeavesNoBarTheBoardDoesNotHold) {
    struct Case {
        const char* name;
        std::function<void(GameController*, tools::GameDriver&)> setUp;  // ends with the sequence under way
    };
    const Case cases[] = {
        {"a bomb on its fuse",
         [](GameController* gc, tools::GameDriver& d) {
             std::vector<BoardRules::RowBar> r0, r1, r2, p;
             BoardRules::ParseRow("0aaaabb.", r0, nullptr);
             BoardRules::ParseRow("1e...g..", r1, nullptr);
             BoardRules::ParseRow("f......d", r2, nullptr);  // d falls into row 0 and fills it
             BoardRules::ParseRow("gg.hh.ii", p, nullptr);
             gc->SetRow(0, r0);
             gc->SetRow(1, r1);
             gc->SetRow(2, r2);
             gc->AppendPending(p);
             gc->AppendPending(p);
             eng::Vec2 from = d.CellToScreen(5, 1), to = d.CellToScreen(4, 1);
             d.PointerMove(from);
             d.PointerDown(from);
             d.Step();
             d.PointerMove(to);
             d.Step();
             d.PointerUp(to);
             for (int i = 0; i < 240 && !BombArmed(); ++i) d.Step();
             ASSERT_TRUE(BombArmed()) << d.BoardPicture();
         }},
        {"the continue's middle rows",
         [](GameController* gc, tools::GameDriver& d) {
             std::vector<BoardRules::RowBar> full, p;
             BoardRules::ParseRow("aaa.bbbb", full, nullptr);
             BoardRules::ParseRow("cc.dd.ee", p, nullptr);
             for (int y = 0; y <= 9; ++y) gc->SetRow(y, full);
             gc->AppendPending(p);
             gc->AppendPending(p);
             gc->modelForTests().gameOver = true;
             gc->CURRENT_STATE = GAME_EVENT_TYPE::FINISH;
             gc->DoContinue();
             d.Step(30);  // the middle rows have left the board and wait to be thrown off
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools::GameDriver d({.seed = 4});
        ASSERT_TRUE(d.LoadGame(nullptr));
        eng::Prefs::SetInt("IsTutorial", 100);
        if (auto* p = tools::GameDriver::progress()) p->Reload();
        d.screens()->OpenAtOnce();
        ASSERT_TRUE(d.RunUntilIdle());
        GameController* gc = d.game();
        gc->ClearBars();
        c.setUp(gc, d);
        gc->ReSetGame(true);
        ASSERT_TRUE(d.RunUntilIdle());
        d.Step(tools::InvariantChecker::kSettleFrames);
        EXPECT_EQ(tools::CheckBoard(*gc, true), "") << d.BoardPicture();
    }
}

}  // namespace
