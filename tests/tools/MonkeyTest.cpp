#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "tests/support/GameTest.h"
#include "tools/GameDriver.h"
#include "tools/Monkey.h"
#include "tools/Replay.h"
#include "tools/ScenarioRunner.h"
#include "tests/engine/TempFolder.h"

namespace {

// A game in play with bars of two cells or more on rows 0 and 1 and two pending rows.
struct Board : ::testing::Test {
    tools::GameDriver d{{.seed = 11}};
    GameController* gc = nullptr;
    void SetUp() override {
        ASSERT_TRUE(gametest::StartNormalGame(d));
        gc = d.game();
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
    model().score = 0;  // not a new game: still a fall
    EXPECT_NE(check.Check(d).find("the score fell from 120 to 0"), std::string::npos);
    // A new game that scores in the frame it begins (its opening is played at once).
    model().game += 1;
    model().score = 8;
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

// Eight moves from seed 5 stack the board to row 9: the game is over and the continue is offered.
const char* kToTheContinueOffer = R"(seed 46
prefs IsTutorial 100
click OnBtnStart
drag 1 1 0
drag 0 1 1
drag 0 3 1
drag 1 4 0
drag 0 5 1
drag 1 6 0
drag 0 7 1
drag 1 8 0
)";

// The monkey's finding: the continue offer answered while its popup is still opening. Its
// countdown must never start then, or it runs out seconds later and ends the game in the middle
// of play, throwing the bars off while a drag still holds one (the release then started a turn
// on flying bars and left the grid broken).
class ContinueOffer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        std::string rec = dir_.Path("to-offer.jsonl"), error;
        std::ostringstream out, err;
        ASSERT_EQ(tools::RunScriptText(kToTheContinueOffer, {.recordPath = rec}, out, err), 0) << err.str();
        std::ifstream in(rec);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(tools::ParseReplay(text.str(), replay_, error)) << error;
        ASSERT_FALSE(replay_.events.empty());
    }
    void TearDown() override {
        d_.reset();
        tools::GameDriver::SetAds(tools::GameDriver::Rewarded::Fail);
    }
    // A fresh game replayed to the first frame of the offer's opening.
    void ToTheOffer() {
        d_.reset();
        d_ = std::make_unique<tools::GameDriver>(tools::GameDriver::Options{.seed = replay_.seed});
        ASSERT_TRUE(d_->ok());
        tools::GameDriver::SetAds(tools::GameDriver::Rewarded::Complete);
        check_ = {};
        violation_.clear();
        for (auto& [k, v] : replay_.prefs)
            if (auto* i = std::get_if<int>(&v)) eng::Prefs::SetInt(k, *i);
        eng::Screen::Set(replay_.width, replay_.height, eng::Screen::dpi());
        std::string error;
        ASSERT_TRUE(d_->BeginLoad(&error)) << error;
        for (const auto& e : replay_.events) {
            while (eng::Time::frameCount() + 1 < e.frame) Step();
            eng::Input::Queue(e.event);
        }
        for (int i = 0; i < 600 && !OfferShown(); ++i) Step();
        ASSERT_TRUE(OfferShown()) << d_->BoardPicture();
        ASSERT_EQ(State()["state"], "FINISH");
    }
    static nlohmann::ordered_json State() { return tools::GameDriver::State(); }
    static bool OfferShown() {
        nlohmann::ordered_json st = State();
        for (int n : st["popups"])
            if (n == 2) return true;
        return false;
    }
    // Every frame is checked as the monkey checks it.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            d_->Step();
            std::string v = check_.Check(*d_);
            if (!v.empty() && violation_.empty()) violation_ = v + "\n" + d_->BoardPicture();
        }
    }
    void Click(const std::string& name) {
        eng::Button* target = nullptr;
        for (auto* b : eng::UISystem::VisibleButtons())
            if (b->gameObject()->name() == name) target = b;
        ASSERT_NE(target, nullptr) << name;
        eng::UISystem::ScreenRect r;
        ASSERT_TRUE(eng::UISystem::Layout(target->gameObject(), r));
        eng::Vec2 c{r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2};
        d_->PointerMove(c);
        d_->PointerDown(c);
        Step();
        d_->PointerUp(c);
        Step();
    }

    enginetest::TempFolder dir_;
    tools::Replay replay_;
    std::unique_ptr<tools::GameDriver> d_;
    tools::InvariantChecker check_;
    std::string violation_;
};

TEST_F(ContinueOffer, ContinuedWhileOpeningThePlayGoesOn) {
    ToTheOffer();
    Step(3);  // well inside the 0.3 s opening
    Click("BtnWatch");
    ASSERT_TRUE(d_->RunUntilIdle(10));
    ASSERT_EQ(State()["state"], "PLAY");
    EXPECT_EQ(State()["countdown"], nullptr) << "a countdown for an answered offer";
    // Row 3 after the continue: "llll.mnn". Hold the left bar one column over until the stray
    // countdown (6 s from the end of the opening, then 0.4 s) would have ended the game, and let
    // go while that game end throws the bars off.
    std::string board = d_->BoardPicture();
    ASSERT_NE(board.find(" 3 llll.mnn\n"), std::string::npos) << board;
    d_->PointerMove(d_->CellToScreen(0, 3));
    d_->PointerDown(d_->CellToScreen(0, 3));
    Step();
    for (int i = 1; i <= 4; ++i) {
        d_->PointerMove(d_->CellToScreen(0.5f * float(i), 3));
        Step();
    }
    Step(285);
    d_->PointerUp(d_->pointer());
    Step(3 * 60);
    EXPECT_EQ(violation_, "");
    nlohmann::ordered_json st = State();
    EXPECT_EQ(st["state"], "PLAY");
    EXPECT_EQ(st["screen"], "PLAY");
    EXPECT_EQ(st["popups"].size(), 0u) << st.dump();
    EXPECT_EQ(st["countdown"], nullptr);
}

TEST_F(ContinueOffer, DeclinedWhileOpeningTheGameEndsOnce) {
    ToTheOffer();
    Step(3);
    Click("BtnNo");
    Step(60);
    EXPECT_EQ(State()["countdown"], nullptr) << "a countdown for an answered offer";
    Step(15 * 60);
    EXPECT_EQ(violation_, "");
    EXPECT_EQ(eng::Prefs::GetInt("PlayCounter", 0), 1);
    EXPECT_EQ(State()["countdown"], nullptr);
}

// Answers as the popup's buttons give them, a few frames apart (both buttons stay live while
// the popup closes), or long after: the first one wins and nothing else reaches the board.
TEST_F(ContinueOffer, OnlyTheFirstAnswerCounts) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, int>> answers;  // continue?, frames waited after it
        const char* state;
        int playCounter;
    };
    const Case cases[] = {
        {"continue, then no", {{true, 4}, {false, 0}}, "PLAY", 0},
        {"no, then continue", {{false, 4}, {true, 0}}, "NONE", 1},
        {"no twice", {{false, 4}, {false, 0}}, "NONE", 1},
        {"continue twice", {{true, 4}, {true, 0}}, "PLAY", 0},
        {"no, long after the continue", {{true, 4 * 60}, {false, 0}}, "PLAY", 0},
    };
    for (const auto& c : cases) {
        ToTheOffer();
        ASSERT_TRUE(d_->RunUntilIdle(5)) << c.name;
        for (auto [yes, wait] : c.answers) {
            if (yes) d_->screens()->YesContinuePop();
            else d_->screens()->NoContinuePop();
            Step(wait);
        }
        Step(10 * 60);
        EXPECT_EQ(violation_, "") << c.name;
        EXPECT_EQ(State()["state"], c.state) << c.name;
        EXPECT_EQ(eng::Prefs::GetInt("PlayCounter", 0), c.playCounter) << c.name;
    }
}

}  // namespace
