#include <gtest/gtest.h>

#include <functional>

#include "engine/storage/Prefs.h"
#include "game/progress/Entity.h"
#include "game/board/GameController.h"
#include "tools/GameDriver.h"
#include "tools/Monkey.h"

namespace {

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
        ASSERT_EQ(gc->model().pending.size(), 2u);
    }
    BoardRules::Model& model() { return gc->modelForTests(); }
    // The first bar of at least `len` cells, bottom row first.
    int BarOfLength(int len) {
        const BoardRules::Board& b = gc->model().board;
        for (int bar : BoardRules::CollectBars(b))
            if (b.bars[size_t(bar)].length >= len) return bar;
        ADD_FAILURE() << "no bar of " << len << " cells\n" << d.BoardPicture();
        return 0;
    }
    // Moves the first bar up to row 10 in the model, leaving its object where it was.
    void LiftToRow10() {
        BoardRules::Board& b = model().board;
        int bar = BarOfLength(1);
        b.Remove(bar);
        b.bars[size_t(bar)].y = 10;
        for (int k = 0; k < b.bars[size_t(bar)].length; ++k) b.Set(b.bars[size_t(bar)].x + k, 10, bar);
    }
    int EmptyColumn(int y) {
        for (int x = 0; x < 8; ++x)
            if (gc->model().board.At(x, y) < 0) return x;
        return -1;
    }
    eng::GameObject* ObjectOf(int bar) { return gc->view().Of(bar); }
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
             auto& b = t.model().board;
             const auto& bar = b.bars[size_t(t.BarOfLength(2))];
             b.Set(bar.x, bar.y, -1);
         },
         false, "cells in the grid, length"},
        {"a cell copied into another row",
         [](Board& t) {
             auto& b = t.model().board;
             int bar = t.BarOfLength(1);
             b.Set(b.bars[size_t(bar)].x, 5, bar);
         },
         false, "also has cells in row"},
        {"a cell given to a bar of its row that does not reach it",
         [](Board& t) {
             auto& b = t.model().board;
             b.Set(t.EmptyColumn(0), 0, BoardRules::CollectBars(b).front());
         },
         false, "lies outside its bar"},
        {"a pending bar written into the grid",
         [](Board& t) { t.model().board.Set(t.EmptyColumn(6), 6, t.gc->model().pending[0].front()); }, false,
         "pending row"},
        {"a pending row above the bottom",
         [](Board& t) { t.ObjectOf(t.gc->model().pending[1].front())->transform().setPosition({0, 0.2f, 0}); }, false,
         "pending row 1 has a bar"},
        {"the state byte out of range", [](Board& t) { t.gc->CURRENT_STATE = GAME_EVENT_TYPE(9); }, true,
         "CURRENT_STATE holds 9"},
        {"a bar lifted one row in the model, settled", [](Board& t) { t.LiftToRow10(); }, true, "while the game is idle"},
        // Mid-tween a bar's position lags the model; only a settled board must agree.
        {"the same, mid-tween", [](Board& t) { t.LiftToRow10(); }, false, ""},
        {"a bar dropped from the model but still shown",
         [](Board& t) { t.model().board.Remove(t.BarOfLength(1)); }, false, "which the board does not"},
        {"a bar pushed past the right edge",
         [](Board& t) {
             int bar = t.BarOfLength(2);
             t.ObjectOf(bar)->transform().setPosition({7, float(t.gc->model().board.bars[size_t(bar)].y), 0});
         },
         true, "while the game is idle"},
    };
    for (const auto& c : cases) {
        BoardRules::Model saved = gc->model();
        std::vector<std::pair<eng::GameObject*, eng::Vec3>> positions;
        for (auto& [id, ref] : gc->view().bars()) positions.push_back({ref.get(), ref->transform().position()});
        auto state = gc->CURRENT_STATE;
        c.corrupt(*this);
        std::string v = tools::CheckBoard(*gc, c.settled);
        if (*c.message) EXPECT_NE(v.find(c.message), std::string::npos) << c.name << ": got \"" << v << "\"";
        else EXPECT_EQ(v, "") << c.name;
        model() = saved;
        gc->CURRENT_STATE = state;
        for (auto& [obj, p] : positions) obj->transform().setPosition(p);
        ASSERT_EQ(tools::CheckBoard(*gc, true), "") << "restored after " << c.name;
    }
}

TEST_F(Board, ScoreOnlyFallsToANewGameAndCoinsStayPositive) {
    tools::InvariantChecker check;
    EXPECT_EQ(check.Check(d), "");
    model().score = 120;
    EXPECT_EQ(check.Check(d), "");
    model().score = 80;
    EXPECT_NE(check.Check(d).find("the score fell from 120 to 80"), std::string::npos);
    model().score = 0;  // a reset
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
