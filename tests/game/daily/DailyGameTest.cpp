/*
 * Plays the daily game from the title screen through its buttons and checks that it stays apart
 * from the player's own run. Title stores a player's progress, sets the clock and loads the game;
 * Daily presses the button; EndTheGame forces a loss, after which the result panel, records and
 * recording can be examined. The clock decides which day is played, so tests move it to reach the
 * same day at another hour or the day after. The first attempt of a day counts and later ones are
 * practice.
 */
#include "game/daily/DailyGame.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "game/board/GameController.h"
#include "game/records/GameRecords.h"
#include "game/rows/Leveling.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tests/support/GameTest.h"

namespace {

constexpr int64_t kDay = 86400;
// Noon leaves room on both sides: 11 hours earlier or later is 01:00 or 23:00 of the same UTC day.
const int64_t kNoon = DailyDate::Parse("2027-01-02")->StartUtc() + 12 * 3600;

// The title of a player who has got somewhere: stage 5, experience, magnets, coins, a best.
bool Title(gametest::Driver& d) {
    if (!d.ok()) return false;
    for (auto [k, v] : {std::pair{"IsTutorial", 100}, {"CurrentStage", 5}, {"CurrentXP", 80}, {"MagnetCount", 2},
                        {"BestScore", 3000}, {"CurrentCoins", 7}})
        eng::Prefs::SetInt(k, v);
    // The clock and the stored values are set before the load, so the game comes up with this day
    // and this progress already in place.
    eng::Clock::Set(kNoon);
    return d.LoadGame(nullptr);
}

bool Daily(gametest::Driver& d) { return gametest::ClickOperation(d, "OnBtnDaily") && d.daily() && d.daily()->active(); }

// The stack at the top: the next move ends the game.
void EndTheGame(gametest::Driver& d) {
    // Nine rows, each with one gap at column 3. Moving the top aaa one column to the right fills
    // no row, so nothing clears and the score stays as it was, while the rising row pushes the
    // stack over the end row.
    gametest::SetBoard(d.game(), std::vector<std::string>(9, "aaa.bbbb"), {"cc.dd.ee", "ff.gg.hh"});
    // A failed ASSERT leaves this helper only; the calling test carries on and fails at its own
    // checks.
    ASSERT_TRUE(gametest::PlayMove(d, {0, 8, 1}));
    d.RunUntilIdle();
}

TEST(DailyGame, IsPlayedApartFromThePlayersRunWithoutAContinue) {
    enginetest::TempDataFolder folder;
    gametest::Driver d({.dataDir = folder.root(), .seed = 3});
    ASSERT_TRUE(Title(d));
    ASSERT_TRUE(Daily(d));
    // A reference to the live model, so these values are read before the game ends; afterwards the
    // same model holds the player's run again.
    const BoardRules::Model& m = d.game()->model();
    EXPECT_EQ(m.stage, 1);
    EXPECT_EQ(m.xp, 0);
    EXPECT_EQ(m.magnets, 0);
    EXPECT_FALSE(m.canContinue);
    EXPECT_EQ(d.screens()->CURRENT_SCREEN, SCREEN_EVENT_TYPE::PLAY);
    EndTheGame(d);
    EXPECT_TRUE(d.popups()->OpenNumbers().empty()) << "no continue offer";
    EXPECT_EQ(d.screens()->panel(), "daily");
    // The player's run is as it was, in the store and on the board that follows.
    for (auto [k, v] : {std::pair{"CurrentStage", 5}, {"CurrentXP", 80}, {"MagnetCount", 2}, {"BestScore", 3000}})
        EXPECT_EQ(eng::Prefs::GetInt(k), v) << k;
    EXPECT_EQ(d.game()->model().stage, 5);
    EXPECT_EQ(d.game()->model().magnets, 2);
    EXPECT_FALSE(eng::Time::fixedStepRequired()) << "the window's own pace again";
    ASSERT_TRUE(d.daily()->result());
    EXPECT_TRUE(d.daily()->result()->finished);
    EXPECT_TRUE(eng::DataFolder::Exists("daily/2027-01-02.jsonl"));
}

TEST(DailyGame, EveryPlayerOfADayGetsTheSameRows) {
    struct Case {
        uint64_t seed;
        int64_t clock;
        float bombs;
    };
    // Another run's seed, another hour of the day, the player's own row settings: the same rows.
    const Case cases[] = {{3, kNoon, 0}, {99, kNoon - 11 * 3600, 0}, {7, kNoon + 11 * 3600, 1}};
    std::string first;
    for (const Case& c : cases) {
        gametest::Driver d({.seed = c.seed});
        ASSERT_TRUE(Title(d));
        // Must follow Title, which sets the clock to noon itself.
        eng::Clock::Set(c.clock);
        d.rows()->rows_bomb_chance = c.bombs;
        ASSERT_TRUE(Daily(d));
        std::string board = gametest::Driver::BoardPicture();
        if (first.empty()) first = board;
        EXPECT_EQ(board, first) << "seed " << c.seed;
        EXPECT_EQ(d.rows()->rows_bomb_chance, 0) << "default rows in the day's game";
    }
    // The same run seed as in the first case, so the date is the only thing that differs from it.
    gametest::Driver d({.seed = 3});
    ASSERT_TRUE(Title(d));
    eng::Clock::Set(kNoon + kDay);
    ASSERT_TRUE(Daily(d));
    EXPECT_NE(gametest::Driver::BoardPicture(), first) << "the next day has rows of its own";
}

TEST(DailyGame, OneCountedAttemptADayTheOthersArePractice) {
    enginetest::TempDataFolder folder;
    gametest::Driver d({.dataDir = folder.root(), .seed = 3});
    ASSERT_TRUE(Title(d));
    ASSERT_TRUE(Daily(d));
    EXPECT_TRUE(d.daily()->counted());
    // Spent from its first frame: quitting now gives no second counted attempt.
    auto* records = d.game()->gameObject()->GetComponent<GameRecords>();
    EXPECT_EQ(records->store().daily.count("2027-01-02"), 1u);
    EndTheGame(d);
    // Kept as text, so that the comparison after the practice game would notice any rewriting of
    // the file.
    std::string kept = *eng::DataFolder::Read("daily/2027-01-02.jsonl");
    ASSERT_EQ(records->store().table.entries().size(), 1u);

    // Same day, second start: from here on the game is practice, and the file, the table and the
    // statistics must all stay at one game.
    ASSERT_TRUE(Daily(d));
    EXPECT_FALSE(d.daily()->counted());
    EndTheGame(d);
    EXPECT_EQ(*eng::DataFolder::Read("daily/2027-01-02.jsonl"), kept) << "practice keeps the counted recording";
    EXPECT_EQ(records->store().table.entries().size(), 1u) << "practice is not a record";
    EXPECT_EQ(records->store().statistics.games(), 1);

    eng::Clock::Set(kNoon + kDay);
    ASSERT_TRUE(Daily(d));
    EXPECT_TRUE(d.daily()->counted()) << "a new day, a new counted attempt";
}

TEST(DailyGame, LeavingItEndsItAndRestartPlaysTheDayAgainAsPractice) {
    enginetest::TempDataFolder folder;
    gametest::Driver d({.dataDir = folder.root(), .seed = 3});
    ASSERT_TRUE(Title(d));
    ASSERT_TRUE(Daily(d));
    std::string opening = gametest::Driver::BoardPicture();
    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnReStart"));
    d.RunUntilIdle();
    EXPECT_TRUE(d.daily()->active());
    EXPECT_FALSE(d.daily()->counted());
    EXPECT_EQ(gametest::Driver::BoardPicture(), opening) << "the day's rows again";
    auto* records = d.game()->gameObject()->GetComponent<GameRecords>();
    // The restart cut the counted attempt short, so its entry for the day exists but is not
    // finished; at() would throw if there were no entry.
    EXPECT_FALSE(records->store().daily.at("2027-01-02").finished);

    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnHome"));
    d.RunUntilIdle();
    EXPECT_FALSE(d.daily()->active());
    EXPECT_TRUE(d.game()->model().pending.empty()) << "nothing waits under the cover";
    EXPECT_EQ(d.game()->model().stage, 5);
}

// A game waiting under the cover would be lost: DAILY waits until it has ended.
TEST(DailyGame, WaitsWhileAGameWaitsUnderTheCover) {
    gametest::Driver d({.seed = 3});
    ASSERT_TRUE(Title(d));
    ASSERT_TRUE(gametest::ClickOperation(d, "OnBtnStart"));
    ASSERT_TRUE(gametest::ClickOperation(d, "OpenMenu"));
    ASSERT_TRUE(gametest::ClickOperation(d, "BtnHome"));
    d.RunUntilIdle();
    std::string waiting = gametest::Driver::BoardPicture();
    EXPECT_FALSE(gametest::ClickOperation(d, "OnBtnDaily")) << "DAILY is dimmed";
    // Calls the handler directly, past the dimmed button, to show that the handler refuses by
    // itself while a game is waiting.
    d.screens()->OnBtnDaily();
    d.RunUntilIdle();
    EXPECT_FALSE(d.daily()->active());
    EXPECT_EQ(gametest::Driver::BoardPicture(), waiting);
}

TEST(DailyGame, TheResultPanelCopiesTheTextToShare) {
    // The bytes C2 B7 are the UTF-8 middle dot. A hex escape takes in every hex digit that follows
    // it, so the space after B7 also ends the escape. Scores are grouped in thousands, as in
    // 1,234,567.
    EXPECT_EQ(DailyGame::ShareText(*DailyDate::Parse("2027-01-02"), 2424, 6), "Marrowfen daily 2027-01-02 \xC2\xB7 2,424 \xC2\xB7 stage 6");
    EXPECT_EQ(DailyGame::ShareText(*DailyDate::Parse("2027-01-02"), 1234567, 12),
              "Marrowfen daily 2027-01-02 \xC2\xB7 1,234,567 \xC2\xB7 stage 12");
    gametest::Driver d({.seed = 3});
    ASSERT_TRUE(Title(d));
    ASSERT_TRUE(Daily(d));
    // The c slides from column 5 to 4 and drops into the only gap of row 0, which scores 4 + 3 + 1
    // = 8. EndTheGame then replaces the board and adds no points, so the copied text shows 8 and
    // stage 1.
    gametest::SetBoard(d.game(), {"aaaa.bbb", ".....c.."}, {"dd.ee.ff", "dd.ee.ff"});
    ASSERT_TRUE(gametest::PlayMove(d, {5, 1, 4}));
    EndTheGame(d);
    ASSERT_EQ(d.screens()->panel(), "daily");
    ASSERT_TRUE(gametest::ClickOperation(d, "CopyShareText"));
    EXPECT_EQ(d.platform().copied, "Marrowfen daily 2027-01-02 \xC2\xB7 8 \xC2\xB7 stage 1");
}

}  // namespace
