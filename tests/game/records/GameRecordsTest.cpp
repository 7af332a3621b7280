/*
 * Plays whole games through the test driver and checks what reaches the stored records. One path
 * finishes a normal game, shuts the driver down and starts another on the same data folder, so the
 * checks read what was saved and not what was in memory. The other path leaves a tutorial and two
 * normal games unfinished and expects no trace of them.
 */
#include "game/records/GameRecords.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tests/support/GameTest.h"

namespace {

GameRecords* Records(gametest::Driver& d) { return d.game()->gameObject()->GetComponent<GameRecords>(); }

// One row cleared, then the stack at the top and the continue declined.
void ClearARowThenEnd(gametest::Driver& d) {
    GameController* gc = d.game();
    // Moving the "c" from column 5 of the second row to column 4 lets it drop into the only gap of
    // the first row, which completes "aaaacbbb".
    gametest::SetBoard(gc, {"aaaa.bbb", ".....c.."}, {"dd.ee.ff", "dd.ee.ff"});
    ASSERT_TRUE(gametest::PlayMove(d, {5, 1, 4}));
    // Nine rows with a gap at column 3. Sliding the top row's "aaa" from column 0 to 1 fills no
    // row, so nothing clears and the stack is at the top when the move ends.
    gametest::SetBoard(gc, std::vector<std::string>(9, "aaa.bbbb"), {"cc.dd.ee", "ff.gg.hh"});
    ASSERT_TRUE(gametest::PlayMove(d, {0, 8, 1}));
    ASSERT_TRUE(d.popups()->IsOpen(Popup::Continue));
    ASSERT_TRUE(gametest::ClickOperation(d, "NoContinuePop"));
    d.RunUntilIdle();
}

TEST(GameRecords, AFinishedGameGoesInAsItEndedAndSurvivesARestart) {
    enginetest::TempDataFolder folder;
    {
        gametest::Driver d({.dataDir = folder.root(), .seed = 4});
        ASSERT_TRUE(gametest::StartNormalGame(d, {{"CurrentStage", 3}}));
        // The clock is fixed before the game ends, so the entry's date can be compared with an
        // exact day after the restart.
        eng::Clock::Set(*eng::Clock::Parse("2027-03-04T10:00:00Z"));
        ClearARowThenEnd(d);
        ASSERT_EQ(d.screens()->panel(), "gameover");
        const GameRecords* r = Records(d);
        ASSERT_TRUE(r->last());
        EXPECT_EQ(r->last()->rank, 0) << "marked on the result panel";
        EXPECT_EQ(d.game()->model().stage, 1) << "the decline put the stage back";
    }
    // The first driver is gone by now, closed by the inner scope, while the folder declared
    // outside it still holds the files.
    gametest::Driver d({.dataDir = folder.root(), .seed = 4});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    const RecordsStore& s = Records(d)->store();
    ASSERT_EQ(s.table.entries().size(), 1u);
    const HighScoreTable::Entry& e = s.table.entries()[0];
    EXPECT_GT(e.score, 0);
    EXPECT_EQ(e.stage, 3) << "the stage the game stood at, not the one the decline left";
    // Both moves count, the one that cleared the row and the one that ended the game.
    EXPECT_EQ(e.moves, 2);
    EXPECT_EQ(e.date, "2027-03-04");
    EXPECT_EQ(e.daily, "");
    EXPECT_EQ(s.statistics.games(), 1);
    EXPECT_EQ(s.statistics.rowsCleared(), 1);
    EXPECT_EQ(s.statistics.bestCombo(), 1);
    EXPECT_GT(s.statistics.playSeconds(), 1);
}

TEST(GameRecords, TheTutorialAndGamesLeftUnfinishedAreNoRecords) {
    gametest::Driver d({.seed = 4});
    ASSERT_TRUE(d.LoadGame(nullptr));  // a first start: PLAY is the tutorial
    ASSERT_TRUE(gametest::ClickOperation(d, "OnBtnStart"));
    ASSERT_TRUE(d.game()->tutorial());
    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnReStart"));  // a normal game now, thrown away next
    d.RunUntilIdle();
    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnReStart"));
    d.RunUntilIdle();
    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnHome"));
    d.RunUntilIdle();
    const RecordsStore& s = Records(d)->store();
    EXPECT_TRUE(s.table.entries().empty());
    EXPECT_EQ(s.statistics.games(), 0);
}

}  // namespace
