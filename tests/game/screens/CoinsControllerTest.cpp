/*
 * Runs the coin label and the level-up offers against a real currency manager, a fake ads manager
 * and recorded analytics. Build sets up the services first and the controller after them, then
 * runs one frame, so each test begins with a started controller. A payment has to show up alike in
 * the currency manager, the stored "CurrentCoins" and the label. Further tests take the services
 * away or leave coins out of the currency list, where the game's own count takes over.
 */
#include "game/screens/CoinsController.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "framework/ads/IAdsManager.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/economy/CurrencyManager.h"
#include "game/progress/PlayerProgress.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordedAnalytics.h"

namespace {

using Corvane::Ads::IAdsManager;
using Corvane::Currency::CurrencyManager;

// An ads manager that is ready when told and keeps the callbacks of the last rewarded request.
class FakeAds : public IAdsManager {
public:
    // Tests switch these between offers to make an ad available or not.
    bool rewardedReady = true, interstitialReady = true;
    int interstitials = 0, rewardedRequests = 0;
    // Kept so that a test decides when the ad ends and how often its answer arrives.
    std::function<void()> success, failure;

    void DisableAd() override {}
    std::optional<Corvane::Ads::BannerOffsets> GetBannerOffsets() override { return std::nullopt; }
    bool IsAdsShowedNow() override { return false; }
    // Only the level-up place is ever ready, so asking with another place name would find no ad
    // and the counts below would not match.
    bool IsAnyInterstitialReady(const std::string& place, bool) override { return interstitialReady && place == "OnLevelUp"; }
    void ShowInterstitial(const std::string&) override { ++interstitials; }
    bool IsAnyRewardedReady(const std::string& place) override { return rewardedReady && place == "OnLevelUp"; }
    // Showing the ad calls neither callback, which leaves the time between the tap and the end of
    // the ad open to checks.
    void ShowRewarded(const std::string&, const std::string&, std::function<void()> s, std::function<void()> f) override {
        ++rewardedRequests;
        success = std::move(s);
        failure = std::move(f);
    }
    std::chrono::seconds GetTimeForRewardedReady(const std::string&) override { return std::chrono::seconds(0); }
    std::string GetAdsPlaceRewardString(const std::string&) override { return ""; }
    int GetAdsPlaceRewardInt(const std::string&) override { return 0; }
    std::optional<std::vector<Corvane::Ads::CurrencyConfig>> GetAdsPlaceRewardCurrency(const std::string&) override {
        return std::nullopt;
    }
    bool IsBannerReady(const std::string&) override { return false; }
    void ShowBanner(const std::string&) override {}
    void HideBanners() override {}
    bool IsBannerShowed() override { return false; }
    std::string GetCurrentBannerAdsPlace() override { return ""; }
    Counts counts() const override { return {}; }
};

class CoinsTest : public testing_support::FrameworkTest {
protected:
    platform::HeadlessPlatform platform;
    FakeAds ads;
    testing_support::RecordingSystem* backend = nullptr;
    CurrencyManager* currencies = nullptr;
    CoinsController* coins = nullptr;
    PlayerProgress* progress = nullptr;

    // The services the game scene finds, then the controller's first frame.
    void Build(bool withCurrencies, bool withAds, std::vector<Corvane::Currency::CurrencyConfig> config = {{"coins", 0}},
               int saved = 0) {
        // Some tests build more than once, so stored values from the round before are cleared
        // before the known balance of 7 goes in.
        eng::Prefs::Clear();
        eng::Prefs::SetInt("CurrentCoins", 7);
        backend = testing_support::RecordedAnalytics();
        if (withCurrencies) {
            eng::GameObject* go = eng::GameObject::Create("Currencies");
            // The object stays inactive while its component is added and given its currencies, so
            // the manager starts up with the list already in place.
            go->SetActive(false);
            currencies = go->AddComponent<CurrencyManager>();
            for (auto& c : config) c.defaultValue = saved;  // as if loaded from save.json
            currencies->currencyTypes = std::move(config);
            go->SetActive(true);
            Corvane::ServiceLocator::Bind(currencies);
        }
        // Without this binding the controller finds no ads manager at all, which is a different
        // case from a manager with no ad ready.
        if (withAds) Corvane::ServiceLocator::Bind<IAdsManager>(&ads);
        eng::GameObject* o = eng::GameObject::Create("Coins");
        progress = o->AddComponent<PlayerProgress>();
        coins = o->AddComponent<CoinsController>();
        // The links to the progress owner and the label are set by hand before the first frame,
        // because the controller's start already uses them.
        coins->progress = progress;
        coins->coinsText = eng::GameObject::Create("Label", o)->AddComponent<eng::UIText>();
        Frames(1);
    }
    // The fallback of -100 tells a missing key apart from a stored 0 or -1.
    int Stored() const { return eng::Prefs::GetInt("CurrentCoins", -100); }
};

TEST_F(CoinsTest, StartSetsTheStoredBalanceAndReportsIt) {
    SetDevelopmentBuild(false);  // only a player's build reports the economy
    Build(true, true);
    EXPECT_EQ(currencies->GetCurrency("coins"), 7);
    EXPECT_EQ(coins->coinsText->text, "7");
    EXPECT_EQ(coins->Balance(), 7);
    Frames(3);
    EXPECT_EQ(backend->Keys(), (std::vector<std::string>{"pl_resources_add"})) << "the start-up balance, by the currency manager";
    coins->OpenOffer(2);
    coins->GetBonusButtonLi();
    // Reports are looked at after a few frames, not straight after the call.
    Frames(3);
    EXPECT_EQ(backend->Keys(), (std::vector<std::string>{"pl_resources_add", "pl_resources_add"})) << "and the bonus";
    // The last report carries the bonus of 1, not the balance of 8.
    EXPECT_EQ(backend->calls.back().value, 1);
    coins->OnBalanceChanged("gems", 99);
    EXPECT_EQ(coins->coinsText->text, "8") << "another currency leaves the label alone";
}

// "CurrentCoins" mirrors the balance; when one of the two files lost coins, the other brings
// them back.
TEST_F(CoinsTest, TheMirrorAndTheSaveFileKeepEachOthersCoins) {
    // One saved balance lies below the stored 7 and one above it. The larger wins in both
    // directions: 3 gives 7 and 12 gives 12.
    for (int saved : {3, 12}) {
        Build(true, true, {{"coins", 0}}, saved);
        int want = std::max(7, saved);
        EXPECT_EQ(currencies->GetCurrency("coins"), want) << saved;
        EXPECT_EQ(Stored(), want) << saved;
        // This payment goes past the controller, so the stored value and the label can only follow
        // if it listens for balance changes.
        currencies->AddCurrency("coins", 5, "reward", "", "");  // paid by the framework itself
        EXPECT_EQ(Stored(), want + 5) << saved;
        EXPECT_EQ(coins->coinsText->text, std::to_string(want + 5)) << saved;
        // Each round needs a fresh scene and no bound services, or the next Build would meet the
        // objects of the last one.
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
    }
}

// An offer is spent by its first tap. Closing pays nothing, the plain bonus pays 1, and both show
// one interstitial; the ad bonus shows none and pays nothing here, since the fake ad never ends.
TEST_F(CoinsTest, EachOfferPaysOnceWhateverIsTapped) {
    struct Case {
        const char* name;
        std::function<void(CoinsController*)> tap;
        int paid;
        int interstitials;
    };
    const Case cases[] = {
        {"close", [](CoinsController* c) { c->NextLevelCloseButtonLi(); }, 0, 1},
        {"plain bonus", [](CoinsController* c) { c->GetBonusButtonLi(); }, 1, 1},
        {"ad bonus", [](CoinsController* c) { c->GetRewardedBonusButtonLi(); }, 0, 0},  // paid when the ad ends
    };
    for (const Case& k : cases) {
        Build(true, true);
        // The fake belongs to the fixture and outlives each round, so its count has to start again
        // from zero.
        ads.interstitials = 0;
        coins->OpenOffer(2);
        k.tap(coins);
        k.tap(coins);  // a double tap
        // For the close and ad cases this is the tap that could wrongly add a coin: the balance
        // must stay at 7.
        coins->GetBonusButtonLi();  // or a second button while the popup closes
        EXPECT_EQ(currencies->GetCurrency("coins"), 7 + k.paid) << k.name;
        EXPECT_EQ(Stored(), 7 + k.paid) << k.name;
        EXPECT_EQ(ads.interstitials, k.interstitials) << k.name;
        EXPECT_FALSE(coins->offerOpen()) << k.name;
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
    }
}

TEST_F(CoinsTest, TheAdBonusPaysOnlyForACompletedAdAndOnlyOnce) {
    Build(true, true);
    // The number given to the offer is what the ad bonus pays: 7 + 3 = 10. The plain bonus of the
    // other tests pays 1 whatever this number is.
    coins->OpenOffer(3);
    coins->GetRewardedBonusButtonLi();
    ASSERT_EQ(ads.rewardedRequests, 1);
    EXPECT_FALSE(coins->offerOpen()) << "the popup closes at once";
    EXPECT_EQ(currencies->GetCurrency("coins"), 7) << "nothing before the ad ends";
    // A copy, so the test can call the same answer twice whatever happens to the one the fake
    // holds.
    auto success = ads.success;
    success();
    success();  // a repeated answer
    EXPECT_EQ(currencies->GetCurrency("coins"), 10);
    EXPECT_EQ(Stored(), 10);

    ads.rewardedReady = false;  // no ad: the next offer's ad bonus pays nothing
    coins->OpenOffer(4);
    coins->GetRewardedBonusButtonLi();
    // Still the one request from the first offer: with no ad ready none is asked for, yet the
    // offer closes.
    EXPECT_EQ(ads.rewardedRequests, 1);
    EXPECT_EQ(currencies->GetCurrency("coins"), 10);
    EXPECT_FALSE(coins->offerOpen());
}

TEST_F(CoinsTest, TheAdBonusIsOffWhileNoAdIsReady) {
    Build(true, true);
    auto* b = eng::GameObject::Create("Rewarded")->AddComponent<eng::Button>();
    // The alpha group sits on the button's own object, where the controller is expected to dim it
    // while the button is off.
    auto* look = b->gameObject()->AddComponent<eng::AlphaGroup>();
    coins->rewardedButton = b;
    ads.rewardedReady = false;
    coins->OpenOffer(2);
    EXPECT_FALSE(b->interactable);
    EXPECT_LT(look->alpha, 1);
    ads.rewardedReady = true;  // one has loaded meanwhile
    // Readiness is looked at again on a later frame while the offer is open, so the button comes
    // back without a new offer.
    Frames(1);
    EXPECT_TRUE(b->interactable);
    EXPECT_EQ(look->alpha, 1);
}

TEST_F(CoinsTest, WithoutServicesCoinsStayInTheGame) {
    // Keeps the log off the error stream for this run without services.
    eng::Log::SetStderr(false);
    Build(false, false);
    EXPECT_EQ(coins->coinsText->text, "7");
    coins->OpenOffer(2);
    coins->GetBonusButtonLi();
    // With no currency manager the player's progress holds the coins itself, so the bonus takes it
    // from 7 to 8 and is stored from there.
    EXPECT_EQ(progress->get().coins, 8);
    EXPECT_EQ(Stored(), 8);
    EXPECT_EQ(coins->coinsText->text, "8");
    EXPECT_EQ(coins->Balance(), 8);
    coins->OpenOffer(3);
    coins->GetRewardedBonusButtonLi();  // no ads manager: nothing to watch, nothing paid
    EXPECT_EQ(Stored(), 8);
    EXPECT_FALSE(coins->offerOpen());
}

TEST_F(CoinsTest, AManagerWithoutCoinsNeverStoresMinusOne) {
    // The manager is bound but knows only "gems". The controller has to notice that "coins" is
    // missing and count on from the game's 7, so the plain bonus stores 8.
    Build(true, true, {{"gems", 0}});
    EXPECT_EQ(coins->coinsText->text, "7") << "the game's own count";
    coins->OpenOffer(2);
    coins->GetBonusButtonLi();
    EXPECT_EQ(Stored(), 8);
    EXPECT_EQ(coins->Balance(), 8);
}

}  // namespace
