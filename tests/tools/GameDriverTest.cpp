#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/progress/PlayerProgress.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/Global.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tools/GameDriver.h"
#include "tools/Moves.h"

namespace {

// Plays `moves` random legal moves from a seed, answering every screen on the way.
std::string PlayGame(uint64_t seed, int moves) {
    tools::GameDriver d({.seed = seed});
    EXPECT_TRUE(d.ok());
    EXPECT_TRUE(d.LoadGame(nullptr));
    eng::Rng choose(seed * 31 + 7);
    int played = 0;
    for (int guard = 0; played < moves && guard < moves * 4; ++guard) {
        GameController* gc = d.game();
        if (gc->CURRENT_STATE != GAME_EVENT_TYPE::PLAY) {
            if (!tools::AnswerScreens(d, played % 2 == 0)) {
                ADD_FAILURE() << "stuck in " << ToString(gc->CURRENT_STATE) << " " << d.State().dump() << "\n" << d.BoardPicture();
                break;
            }
            continue;
        }
        auto legal = tools::LegalMoves(d.game()->model().board);
        if (legal.empty()) break;
        EXPECT_TRUE(tools::PlayMove(d, legal[size_t(choose.Range(0, int(legal.size())))]));
        ++played;
    }
    EXPECT_EQ(played, moves);
    return d.Hash() + "\n" + d.BoardPicture();
}

// A normal game (tutorial already seen) waiting for its first move, and one legal move.
tools::Move StartNormalGame(tools::GameDriver& d) {
    EXPECT_TRUE(d.LoadGame(nullptr));
    eng::Prefs::SetInt("IsTutorial", 100);
    if (auto* p = tools::GameDriver::progress()) p->Reload();
    d.screens()->OpenAtOnce();  // the board takes picks only once the title's cover is open
    EXPECT_TRUE(d.RunUntilIdle());
    auto legal = tools::LegalMoves(d.game()->model().board);
    EXPECT_FALSE(legal.empty());
    return legal.empty() ? tools::Move{0, 0, 0} : legal.front();
}

}  // namespace

TEST(GameDriver, SameSeedSameGameByteForByte) {
    std::string a = PlayGame(42, 200);
    std::string b = PlayGame(42, 200);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, PlayGame(43, 200));
}

// What one run (or test) leaves in the process does not reach the next: a stand-in "Play"
// scene, a service that is not a scene object.
TEST(GameDriver, EachRunStartsFromAFreshProcess) {
    eng::SceneManager::Register("Play", [] { eng::GameObject::Create("Board"); });
    struct Loose {
    } loose;
    Corvane::ServiceLocator::Bind(&loose);
    tools::GameDriver d({.seed = 1});
    ASSERT_TRUE(d.LoadGame(nullptr));
    EXPECT_NE(d.game(), nullptr) << "the game's own Play scene was built";
    EXPECT_EQ(Corvane::ServiceLocator::Get<Loose>(true), nullptr);
}

TEST(GameDriver, ReleaseAfterTheStateChangedPutsTheBarBack) {
    tools::GameDriver d({.seed = 3});
    tools::Move m = StartNormalGame(d);
    GameController* gc = d.game();
    d.PointerDown(d.CellToScreen(float(m.x), float(m.y)));
    d.Step();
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
    gc->CURRENT_STATE = GAME_EVENT_TYPE::PLAY;
    std::string before = d.BoardPicture();
    EXPECT_TRUE(tools::PlayMove(d, m)) << "later picks still work";
    EXPECT_NE(d.BoardPicture(), before) << "the move was taken and its turn ran";
}

TEST(GameDriver, ResetDuringATurnStopsEverythingWorkingOnTheBoard) {
    tools::GameDriver d({.seed = 5});
    tools::Move m = StartNormalGame(d);
    GameController* gc = d.game();
    d.PointerDown(d.CellToScreen(float(m.x), float(m.y)));
    d.Step();
    d.PointerMove(d.CellToScreen(float(m.to), float(m.y)));
    d.Step();
    d.PointerUp(d.pointer());
    d.Step(3);
    ASSERT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::WATING);
    gc->ReSetGame(false);
    d.Step(120);
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::NONE);
    EXPECT_TRUE(gc->model().board.bars.empty());
    EXPECT_TRUE(gc->model().pending.empty());
    EXPECT_TRUE(gc->view().bars().empty());
    EXPECT_EQ(gc->model().score, 0);
    gc->StartGame();
    EXPECT_TRUE(d.RunUntilIdle());
    EXPECT_EQ(gc->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);
}

TEST(GameDriver, ANewScoreCountKeepsThePointsOfTheOneItCutShort) {
    tools::GameDriver d({.seed = 8});
    ASSERT_TRUE(d.LoadGame(nullptr));
    GameController* gc = d.game();
    gc->scoreDisplay.ScoreCountTo(10, 0, false);
    d.Step(5);
    gc->scoreDisplay.ScoreCountTo(20, 0, false);  // the first count is still running
    d.Step(60);
    EXPECT_EQ(gc->scoreDisplay.UI_CurrentScore->text, "30") << "the label ends on both counts";
    EXPECT_EQ(gc->model().score, 0) << "a count only animates the label";
}

TEST(GameDriver, CoinsSurviveARestartAndADamagedSaveIsKeptAside) {
    enginetest::TempDataFolder folder;
    const std::string dir = folder.root();
    {
        tools::GameDriver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr));
        auto* coins = Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>();
        ASSERT_NE(coins, nullptr);
        coins->AddCurrency("coins", 7, "test", "", "");
        d.Step();
    }
    {
        tools::GameDriver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr));
        EXPECT_EQ(Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->GetCurrency("coins"), 7);
    }
    std::ofstream(dir + "/save.json") << "{\"Currencies\":{\"currency_values\":[7,";  // torn
    {
        tools::GameDriver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr)) << "the game still starts";
        // The balance comes back from its mirror in prefs.json.
        EXPECT_EQ(Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->GetCurrency("coins"), 7);
        EXPECT_EQ(eng::Prefs::GetInt("CurrentCoins"), 7);
        EXPECT_TRUE(std::filesystem::exists(dir + "/save.json.corrupt"));
    }
}

TEST(GameDriver, TheStoreLinkGoesThroughThePlatformOpener) {
    tools::GameDriver d({.seed = 1});
    ASSERT_TRUE(d.LoadGame(nullptr));
    auto* g = Global::instance();
    ASSERT_NE(g, nullptr);
    g->go_market();
    ASSERT_EQ(d.platform().urls.opened.size(), 1u) << "headless runs record the link instead of opening it";
    EXPECT_EQ(d.platform().urls.opened[0], "https://play.google.com/store/apps/details?id=com.corvane.marrowfen");
}

TEST(GameDriver, OnlyPopupsThatOwnTheScreenBlockPicks) {
    tools::GameDriver d({.seed = 3});
    tools::Move m = StartNormalGame(d);
    GameController* gc = d.game();
    UIPop* pop = d.popups();
    ASSERT_NE(pop, nullptr);
    struct Case {
        Popup popup;
        bool blocks;
    };
    for (Case c : {Case{Popup::BackToTitle, true}, Case{Popup::Rate, true}, Case{Popup::Menu, true}, Case{Popup::Settings, false},
                   Case{Popup::Hello, false}}) {
        pop->OpenPopup(c.popup);
        d.Step(30);
        EXPECT_EQ(gc->inputBlocked(), c.blocks) << int(c.popup);
        d.PointerDown(d.CellToScreen(float(m.x), float(m.y)));
        d.Step();
        EXPECT_EQ(gc->drag().held() != nullptr, !c.blocks) << int(c.popup);
        d.PointerUp(d.pointer());
        d.Step();
        pop->ClosePopup(c.popup);
        d.Step(30);
        EXPECT_FALSE(gc->inputBlocked()) << "closed " << int(c.popup);
    }
}
