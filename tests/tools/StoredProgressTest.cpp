/*
 * Starts the game twice on one data folder to check how experience stored above its target is
 * read, spent and stored again. The first start plants the prefs, plays one row-filling move and
 * expects one level-up; the second only looks at what the first left behind. The folder therefore
 * outlives both drivers, while each driver ends with its pass of the loop.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/progress/PlayerProgress.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tools/GameDriver.h"
#include "tools/Moves.h"

namespace {

// Experience stored above the target (170 of 160) once gave a level-up at every start, for
// ever. It reads as just below the target now: the first bar a row takes brings one level-up,
// the next start none.
TEST(StoredProgress, ExperienceAboveTheTargetLevelsUpOnceThenPlaysNormally) {
    enginetest::TempDataFolder folder;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        tools::GameDriver d({.dataDir = folder.root(), .seed = 5});
        ASSERT_TRUE(d.ok()) << d.error();
        // Planted before LoadGame so that the game starts from them, and only in the first run:
        // planting again would overwrite the stage 4 that the second run is there to find.
        if (run == 0) {
            eng::Prefs::SetInt("IsTutorial", 100);
            eng::Prefs::SetInt("CurrentXP", 170);
            eng::Prefs::SetInt("CurrentStage", 3);
        }
        ASSERT_TRUE(d.LoadGame(nullptr));
        d.screens()->OpenAtOnce();
        ASSERT_TRUE(d.RunUntilIdle());
        GameController* gc = d.game();
        EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << "no level-up at the start";
        EXPECT_EQ(gc->model().stage, 3 + run);
        if (run == 1) {
            EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 4);
            EXPECT_LT(eng::Prefs::GetInt("CurrentXP"), kExperienceTarget);
            break;
        }
        EXPECT_EQ(gc->model().xp, kExperienceTarget - 1);
        std::vector<BoardRules::RowBar> r0, r1, p;
        // Row 0 lacks only column 4, and the single bar c stands in row 1 at column 5. Moving it
        // from 5 to 4 puts it over the gap, which completes the row.
        BoardRules::ParseRow("aaaa.bbb", r0, nullptr);
        BoardRules::ParseRow(".....c..", r1, nullptr);
        BoardRules::ParseRow("dd.ee.ff", p, nullptr);
        gc->ClearBars();
        gc->SetRow(0, r0);
        gc->SetRow(1, r1);
        gc->AppendPending(p);
        gc->AppendPending(p);
        ASSERT_TRUE(tools::PlayMove(d, {5, 1, 4}));
        EXPECT_EQ(d.popups()->OpenNumbers(), std::vector<int>{int(Popup::LevelUp)});
        EXPECT_EQ(gc->model().stage, 4);
        EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 4) << "stored at once";
        EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), 4) << "the rest of the row's bars, after the level-up";
    }
}

}  // namespace
