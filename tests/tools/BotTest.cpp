#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "marrowfen/SourceDir.h"
#include "engine/core/Clock.h"
#include "engine/storage/Prefs.h"
#include "tools/Bot.h"
#include "tools/GameDriver.h"

namespace {

// Rows bottom first, in the pictures of the scenario scripts.
BoardRules::Board BoardOf(std::initializer_list<const char*> rows) {
    BoardRules::Board b;
    int y = 0;
    for (const char* row : rows) {
        std::vector<BoardRules::RowBar> bars;
        EXPECT_TRUE(BoardRules::ParseRow(row, bars, nullptr)) << row;
        for (auto& r : bars) b.Add({.x = r.x, .y = y, .length = r.length, .bomb = r.bomb, .hard = r.hard});
        ++y;
    }
    return b;
}

struct PickCase {
    const char* name;
    std::initializer_list<const char*> rows;
    int combo;
    tools::Move pick;
    int points, rows_deleted, height;
};
// Equal values go to the first move in LegalMoves order (bars bottom-up, left to right), so
// moving the bar underneath often wins over dropping the one on top.
const PickCase kPicks[] = {
    // Sliding aa right lets cc drop into the gap it leaves and row 0 is full.
    {"completes a row", {"aa..bbbb", "cc......"}, 0, {0, 0, 2}, 8, 1, 0},
    // The same clear scores with the combo it extends: combo 2 before, 3 after.
    {"combo multiplies", {"aa..bbbb", "cc......"}, 2, {0, 0, 2}, 24, 1, 0},
    // Nothing clears: moving the bottom bar lets the top one down, the lowest stack.
    {"lowers the stack", {"a.......", "b......."}, 0, {0, 0, 1}, 0, 0, 1},
    // The full row's stone bar absorbs the hit and stays; the ordinary bars go.
    {"stone stays", {"AAAA..bb", "cc......"}, 0, {0, 0, 2}, 4, 1, 1},
    // Dropping cc beside the bomb lets dd down onto it, so the blast takes dd as well: better
    // than moving the bomb out from under both.
    {"bomb takes the bar above", {"00..bbbb", "cc......", "dd......"}, 0, {0, 1, 2}, 8, 1, 0},
};

TEST(Bot, PicksTheBestMoveOnSmallBoards) {
    for (const auto& c : kPicks) {
        BoardRules::Board b = BoardOf(c.rows);
        auto m = tools::ChooseMove(b, c.combo);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->x, c.pick.x) << c.name;
        EXPECT_EQ(m->y, c.pick.y) << c.name;
        EXPECT_EQ(m->to, c.pick.to) << c.name;
        tools::MoveValue v = tools::EvaluateMove(b, *m, c.combo);
        EXPECT_EQ(v.points, c.points) << c.name;
        EXPECT_EQ(v.rows, c.rows_deleted) << c.name;
        EXPECT_EQ(v.height, c.height) << c.name;
    }
}

TEST(Bot, CountsHolesUnderBars) {
    BoardRules::Board b = BoardOf({"aaa.....", "bbb....."});
    struct {
        int to, holes, height;
    } cases[] = {{4, 0, 1}, {1, 1, 2}, {2, 2, 2}};  // clear of a it falls; over its end it bridges gaps
    for (auto& c : cases) {
        tools::MoveValue v = tools::EvaluateMove(b, {0, 1, c.to}, 0);
        EXPECT_EQ(v.holes, c.holes) << "b to " << c.to;
        EXPECT_EQ(v.height, c.height) << "b to " << c.to;
    }
}

std::string GoldenPath() { return std::string(MARROWFEN_SOURCE_DIR) + "/tests/tools/golden_bot_hash.txt"; }

// A rule change changes this game; that must be a decision, not an accident.
TEST(Bot, GoldenGame) {
    tools::GameDriver d({.seed = 2024});
    ASSERT_TRUE(d.ok());
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    tools::BotRun run = tools::PlayBot(d, 1000, 300);
    ASSERT_TRUE(run.error.empty()) << run.error;
    ASSERT_EQ(run.moves, 300);
    std::string hash = d.Hash();
    std::ifstream in(GoldenPath());
    std::string want;
    in >> want;
    EXPECT_EQ(hash, want) << "The 300-move bot game from seed 2024 ended differently (" << run.games.size()
                          << " games finished). If the game's rules or timing changed on purpose, pin the new "
                          << "game by writing " << hash << " into " << GoldenPath() << ".\nBoard now:\n"
                          << d.BoardPicture();
}

// Two days of play bring the rate-us prompt to the title, which stops game time until it is
// answered: the game waits for the player there, and the bot answers it and plays on.
TEST(Bot, ASessionOfDaysAnswersTheRateUsPromptAndPlaysOn) {
    tools::GameDriver d({.seed = 3});
    ASSERT_TRUE(d.ok());
    eng::Prefs::SetInt("IsTutorial", 100);
    eng::Prefs::SetInt("CurrentStage", 3);
    ASSERT_TRUE(d.LoadGame(nullptr));
    ASSERT_TRUE(eng::Clock::Move(2 * 86400 + 60));
    tools::BotRun run = tools::PlayBot(d, 2);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.games.size(), 2u);
}

TEST(Bot, HistogramHasAxesTicksAndTitles) {
    std::string svg = tools::ScoreHistogramSvg({0, 120, 130, 990, 2500});
    EXPECT_NE(svg.find("Bot scores (5 games)"), std::string::npos);
    EXPECT_NE(svg.find(">score at game end"), std::string::npos);
    EXPECT_NE(svg.find(">games</text>"), std::string::npos);
    EXPECT_NE(svg.find(">1200</text>"), std::string::npos) << "x ticks are labelled in bins of 200";
    EXPECT_EQ(tools::ScoreHistogramSvg({}).find("nan"), std::string::npos);
}

}  // namespace
