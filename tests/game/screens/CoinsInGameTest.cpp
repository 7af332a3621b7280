#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/Prefs.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "game/board/GameController.h"
#include "game/screens/CoinsController.h"
#include "game/screens/UIPop.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tests/support/GameTest.h"

// The coins in the real game scene: the level-up's offer, and the balance across runs.

namespace {

// A level-up popup closed some other way takes its offer with it.
TEST(Coins, NoBonusAfterThePopupClosedAnotherWay) {
    gametest::Driver d({.seed = 7});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    d.game()->NextLevel();
    d.Step(30);
    ASSERT_TRUE(d.popups()->IsOpen(Popup::LevelUp));
    CoinsController* coins = d.game()->gameObject()->GetComponent<CoinsController>();
    ASSERT_TRUE(coins->offerOpen());
    d.popups()->ClosePopup(Popup::LevelUp);
    d.Step(30);
    coins->GetBonusButtonLi();
    EXPECT_EQ(coins->Balance(), 0);
}

// Coins paid in one run are there in the next, on the same data folder.
TEST(Coins, KeptAcrossARestartOfTheProgram) {
    enginetest::TempDataFolder folder;
    std::string dir = folder.root();
    for (int run = 0; run < 2; ++run) {
        gametest::Driver d({.dataDir = dir, .seed = 6});
        ASSERT_TRUE(d.ok()) << d.error();
        ASSERT_TRUE(d.LoadGame(nullptr));
        CoinsController* coins = d.game()->gameObject()->GetComponent<CoinsController>();
        ASSERT_NE(coins, nullptr);
        EXPECT_EQ(coins->Balance(), run * 1);
        EXPECT_EQ(coins->coinsText->text, std::to_string(run));
        if (run == 0) {
            d.popups()->OpenPopup(Popup::LevelUp);  // the buttons answer their popup only
            coins->OpenOffer(2);
            coins->GetBonusButtonLi();
            EXPECT_EQ(coins->Balance(), 1);
        }
    }
}

TEST(Coins, SurviveARestartAndADamagedSaveIsKeptAside) {
    enginetest::TempDataFolder folder;
    const std::string dir = folder.root();
    {
        gametest::Driver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr));
        auto* coins = Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>();
        ASSERT_NE(coins, nullptr);
        coins->AddCurrency("coins", 7, "test", "", "");
        d.Step();
    }
    {
        gametest::Driver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr));
        EXPECT_EQ(Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->GetCurrency("coins"), 7);
    }
    std::ofstream(dir + "/save.json") << "{\"Currencies\":{\"currency_values\":[7,";  // torn
    {
        gametest::Driver d({.dataDir = dir});
        ASSERT_TRUE(d.LoadGame(nullptr)) << "the game still starts";
        // The balance comes back from its mirror in prefs.json.
        EXPECT_EQ(Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>()->GetCurrency("coins"), 7);
        EXPECT_EQ(eng::Prefs::GetInt("CurrentCoins"), 7);
        EXPECT_TRUE(std::filesystem::exists(dir + "/save.json.corrupt"));
    }
}

}  // namespace
