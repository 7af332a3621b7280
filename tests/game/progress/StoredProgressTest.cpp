#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tests/support/GameTest.h"

namespace {

// Experience stored above the target (170 of 160) once gave a level-up at every start, for
// ever. It reads as just below the target now: the first bar a row takes brings one level-up,
// the next start none.
TEST(StoredProgress, ExperienceAboveTheTargetLevelsUpOnceThenPlaysNormally) {
    enginetest::TempDataFolder folder;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        gametest::Driver d({.dataDir = folder.root(), .seed = 5});
        if (run == 0) ASSERT_TRUE(gametest::StartNormalGame(d, {{"CurrentXP", 170}, {"CurrentStage", 3}}));
        else ASSERT_TRUE(gametest::StartNormalGame(d));
        GameController* gc = d.game();
        EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << "no level-up at the start";
        EXPECT_EQ(gc->model().stage, 3 + run);
        if (run == 1) {
            EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 4);
            EXPECT_LT(eng::Prefs::GetInt("CurrentXP"), kExperienceTarget);
            break;
        }
        EXPECT_EQ(gc->model().xp, kExperienceTarget - 1);
        gametest::SetBoard(gc, {"aaaa.bbb", ".....c.."}, {"dd.ee.ff", "dd.ee.ff"});
        ASSERT_TRUE(gametest::PlayMove(d, {5, 1, 4}));
        EXPECT_EQ(d.popups()->OpenNumbers(), std::vector<int>{int(Popup::LevelUp)});
        EXPECT_EQ(gc->model().stage, 4);
        EXPECT_EQ(eng::Prefs::GetInt("CurrentStage"), 4) << "stored at once";
        EXPECT_EQ(eng::Prefs::GetInt("CurrentXP"), 4) << "the rest of the row's bars, after the level-up";
    }
}

}  // namespace
