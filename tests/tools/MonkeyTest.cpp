#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/Prefs.h"
#include "game/board/Entity.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "tools/GameDriver.h"
#include "tools/Monkey.h"

namespace {

using Grid = decltype(GameController::grid);

// A game in play with bars of two cells or more on rows 0 and 1 and two pending rows.
struct Board : ::testing::Test {
    tools::GameDriver d{{.seed = 11}};
    GameController* gc = nullptr;
    void SetUp() override {
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.LoadGame(nullptr));
        gc = d.game();
        eng::Prefs::SetInt("IsTutorial", 100);
        Entity::Load();
        gc->StartGame();
        ASSERT_TRUE(d.RunUntilIdle());
        ASSERT_EQ(gc->HurdleList.size(), 2u);
    }
    // The leftmost cell of the first bar of at least `len` cells, bottom row first.
    std::pair<int, int> BarOfLength(int len) {
        BoardRules::Board b = GameController::Snapshot();
        for (int bar : BoardRules::CollectBars(b))
            if (b.bars[size_t(bar)].length >= len) return {b.bars[size_t(bar)].x, b.bars[size_t(bar)].y};
        ADD_FAILURE() << "no bar of " << len << " cells\n" << d.BoardPicture();
        return {0, 0};
    }
    // Moves the first bar's cells up to row 10 in the grid, leaving its object where it was.
    void LiftToRow10() {
        auto [x, y] = BarOfLength(1);
        int len = GameController::BarAt(x, y)->GetComponent<Tetromino>()->block_type;
        for (int k = 0; k < len; ++k) {
            GameController::grid[size_t(x + k)][10] = GameController::grid[size_t(x + k)][size_t(y)];
            GameController::grid[size_t(x + k)][size_t(y)].reset();
        }
    }
    int EmptyColumn(int y) {
        for (int x = 0; x < 8; ++x)
            if (!GameController::grid[size_t(x)][size_t(y)]) return x;
        return -1;
    }
};

TEST_F(Board, TheRealGameHoldsEveryInvariant) {
    EXPECT_EQ(tools::CheckBoard(*gc, true), "");
}

TEST_F(Board, CorruptionsAreCaught) {
    struct Case {
        const char* name;
        std::function<void(Board&)> corrupt;
        bool settled;
        const char* message;  // empty: must still pass
    };
    const Case cases[] = {
        {"a cell of a bar emptied",
         [](Board& t) {
             auto [x, y] = t.BarOfLength(2);
             GameController::grid[size_t(x)][size_t(y)].reset();
         },
         false, "cells in the grid, block_type"},
        {"two cells of a bar swapped",
         [](Board& t) {
             auto [x, y] = t.BarOfLength(2);
             std::swap(GameController::grid[size_t(x)][size_t(y)], GameController::grid[size_t(x + 1)][size_t(y)]);
         },
         false, "is not its cell 0"},
        {"a cell copied into another row",
         [](Board& t) {
             auto [x, y] = t.BarOfLength(1);
             GameController::grid[size_t(x)][5] = GameController::grid[size_t(x)][size_t(y)];
         },
         false, "also has cells in row"},
        {"a pending bar written into the grid",
         [](Board& t) {
             eng::GameObject* bar = t.gc->HurdleList[0].front().get();
             GameController::grid[size_t(t.EmptyColumn(6))][6] = bar->Find("Blocks")->children().front();
         },
         false, "pending row"},
        {"a pending row above the bottom",
         [](Board& t) { t.gc->HurdleList[1].front()->transform().setPosition({0, 0.2f, 0}); }, false,
         "pending row 1 has a bar"},
        {"the state byte out of range", [](Board& t) { t.gc->CURRENT_STATE = GAME_EVENT_TYPE(9); }, true,
         "CURRENT_STATE holds 9"},
        {"a bar lifted one row in the grid, settled",
         [](Board& t) { t.LiftToRow10(); },
         true, "while the game is idle"},
        // Mid-tween a bar's position lags its cells; only a settled board must agree.
        {"the same, mid-tween",
         [](Board& t) { t.LiftToRow10(); },
         false, ""},
        {"a bar dropped from the grid but left standing",
         [](Board& t) {
             auto [x, y] = t.BarOfLength(1);
             int len = GameController::BarAt(x, y)->GetComponent<Tetromino>()->block_type;
             for (int k = 0; k < len; ++k) GameController::grid[size_t(x + k)][size_t(y)].reset();
         },
         true, "but the grid does not hold it"},
        {"a bar pushed past the right edge",
         [](Board& t) {
             auto [x, y] = t.BarOfLength(2);
             eng::GameObject* bar = GameController::BarAt(x, y);
             int len = bar->GetComponent<Tetromino>()->block_type;
             for (int k = 0; k < len; ++k) GameController::grid[size_t(x + k)][size_t(y)].reset();
             bar->transform().setPosition({7, float(y), 0});
         },
         true, "outside the 8x12 board"},
    };
    Grid saved = GameController::grid;
    for (const auto& c : cases) {
        GameController::grid = saved;
        std::vector<eng::Vec3> positions;
        for (auto& row : gc->HurdleList)
            for (auto& bar : row) positions.push_back(bar->transform().position());
        auto state = gc->CURRENT_STATE;
        eng::GameObject* moved = nullptr;
        eng::Vec3 movedFrom{};
        if (std::string(c.name) == "a bar pushed past the right edge") {
            auto [x, y] = BarOfLength(2);
            moved = GameController::BarAt(x, y);
            movedFrom = moved->transform().position();
        }
        c.corrupt(*this);
        std::string v = tools::CheckBoard(*gc, c.settled);
        if (*c.message) EXPECT_NE(v.find(c.message), std::string::npos) << c.name << ": got \"" << v << "\"";
        else EXPECT_EQ(v, "") << c.name;
        GameController::grid = saved;
        gc->CURRENT_STATE = state;
        size_t i = 0;
        for (auto& row : gc->HurdleList)
            for (auto& bar : row) bar->transform().setPosition(positions[i++]);
        if (moved) moved->transform().setPosition(movedFrom);
        ASSERT_EQ(tools::CheckBoard(*gc, true), "") << "restored after " << c.name;
    }
}

TEST_F(Board, ScoreOnlyFallsToANewGameAndCoinsStayPositive) {
    tools::InvariantChecker check;
    EXPECT_EQ(check.Check(d), "");
    gc->CurrentScore = 120;
    EXPECT_EQ(check.Check(d), "");
    gc->CurrentScore = 80;
    EXPECT_NE(check.Check(d).find("the score fell from 120 to 80"), std::string::npos);
    gc->CurrentScore = 0;  // a reset
    EXPECT_EQ(check.Check(d), "");
    eng::Prefs::SetInt("CurrentCoins", -5);
    EXPECT_NE(check.Check(d).find("CurrentCoins is -5"), std::string::npos);
}

TEST(Monkey, SameSeedSameRun) {
    tools::MonkeyResult a = tools::RunMonkeyFrames({.frames = 3000, .seed = 4});
    tools::MonkeyResult b = tools::RunMonkeyFrames({.frames = 3000, .seed = 4});
    EXPECT_EQ(a.violation, "") << a.board;
    EXPECT_EQ(a.frames, 3000);
    EXPECT_GT(a.presses, 20);
    EXPECT_GT(a.clicks, 5);
    EXPECT_GT(a.settledFrames, 0) << "positions were checked at some point";
    EXPECT_EQ(a.presses, b.presses);
    EXPECT_EQ(a.maxScore, b.maxScore);
    EXPECT_EQ(a.settledFrames, b.settledFrames);
}

}  // namespace
