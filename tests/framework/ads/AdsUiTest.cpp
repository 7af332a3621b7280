/*
 * Tests the ad-related UI components on their own: a fake ads manager is bound in the service
 * locator, the components find it there, and the tests change its answers and raise its events to
 * see what is shown, hidden or requested. The helpers build a component on an inactive object and
 * activate it once its fields are set, since it acts on being enabled. The last test replaces the
 * fake with the real AdsManager and a scripted adapter, so an event passes from adapter to manager
 * to component.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/AdsShifter.h"
#include "framework/ads/AdsSpinner.h"
#include "framework/ads/BannerAdPlacer.h"
#include "framework/ads/IAdsManager.h"
#include "framework/ads/RewardAdButton.h"
#include "framework/ads/RewardAdPopup.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/popups/PopupManager.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordedAnalytics.h"

namespace {

using namespace Corvane::Ads;

// Answers as the test sets them and remembers what it was asked to do.
class FakeAds : public IAdsManager {
public:
    bool rewardedReady = false;
    std::string reward = "25";
    std::string banner;  // the placement showing, empty: none
    std::optional<BannerOffsets> offsets;
    std::vector<std::string> calls;

    void DisableAd() override {}
    std::optional<BannerOffsets> GetBannerOffsets() override { return offsets; }
    bool IsAdsShowedNow() override { return false; }
    bool IsAnyInterstitialReady(const std::string&, bool) override { return false; }
    void ShowInterstitial(const std::string&) override {}
    bool IsAnyRewardedReady(const std::string&) override { return rewardedReady; }
    // Only records the request and runs neither callback; a test raises RewardCompleted or another
    // event itself to play out the result.
    void ShowRewarded(const std::string& place, const std::string&, std::function<void()>, std::function<void()>) override {
        calls.push_back("rewarded " + place);
    }
    std::chrono::seconds GetTimeForRewardedReady(const std::string&) override { return {}; }
    std::string GetAdsPlaceRewardString(const std::string&) override { return reward; }
    int GetAdsPlaceRewardInt(const std::string&) override { return 0; }
    std::optional<std::vector<CurrencyConfig>> GetAdsPlaceRewardCurrency(const std::string&) override { return {}; }
    bool IsBannerReady(const std::string&) override { return true; }
    // `banner` holds the present state and `calls` the history, so both the banner left showing
    // and the steps that led to it can be checked.
    void ShowBanner(const std::string& place) override {
        banner = place;
        calls.push_back("show " + place);
    }
    void HideBanners() override {
        banner.clear();
        calls.push_back("hide");
    }
    bool IsBannerShowed() override { return !banner.empty(); }
    std::string GetCurrentBannerAdsPlace() override { return banner; }
    Counts counts() const override { return {}; }
};

class AdsUiTest : public testing_support::FrameworkTest {
protected:
    FakeAds ads;
    testing_support::RecordingSystem* backend = nullptr;

    void SetUp() override {
        FrameworkTest::SetUp();
        // The explicit type binds the fake under the interface the components look up, not under
        // its own class.
        Corvane::ServiceLocator::Bind<IAdsManager>(&ads);
    }
    // Kept out of SetUp() so that a test can also run without an analytics service. Events() needs
    // this call first, as it reads through `backend`.
    void Analytics() {
        backend = testing_support::RecordedAnalytics();
    }
    // Turns each custom event into "key placement" and skips other calls. Five frames deliver at
    // most five queued calls, so a test that sends more needs more frames.
    std::vector<std::string> Events() {
        Frames(5);  // one delivery per frame
        std::vector<std::string> out;
        for (const auto& c : backend->calls)
            if (c.op == "CustomEvent")
                out.push_back(c.key + " " + std::get<std::string>(c.params->at("pr_placement")));
        return out;
    }
    // The name is only the object's; the placement is Shop whatever is passed. It is set while the
    // object is inactive because the placer shows its banner as soon as it is enabled.
    static eng::GameObject* Placer(const char* name) {
        auto* o = eng::GameObject::Create(name);
        o->SetActive(false);
        o->AddComponent<BannerAdPlacer>()->AdPlacementID = "Shop";
        o->SetActive(true);
        return o;
    }
    // May return a button that is already hidden: activation checks for an ad, and with none ready
    // the object goes inactive again. The text is a child, so it hides with the button.
    RewardAdButton* Button(eng::GameObject* parent = nullptr) {
        auto* o = eng::GameObject::Create("RewardButton", parent);
        o->SetActive(false);
        o->AddComponent<eng::Button>();
        auto* b = o->AddComponent<RewardAdButton>();
        b->AdPlacementID = "OnLevelUp";
        b->RewardText = eng::GameObject::Create("Text", o)->AddComponent<eng::UIText>();
        o->SetActive(true);
        return b;
    }
};

TEST_F(AdsUiTest, RewardButtonShowsOnlyWhileAnAdIsReady) {
    Analytics();
    RewardAdButton* hidden = Button();
    EXPECT_FALSE(hidden->gameObject()->activeSelf()) << "no rewarded ad loaded";
    ads.rewardedReady = true;
    RewardAdButton* shown = Button();
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->RewardText->text, "+25");
    // The hidden button's object is inactive at this point, so it must stay subscribed to
    // RewardReady while disabled or it could not come back.
    ads.RewardReady.Invoke();
    EXPECT_TRUE(hidden->gameObject()->activeSelf()) << "the network's availability brings it up";

    shown->ButtonComponent()->Click();
    EXPECT_EQ(ads.calls, std::vector<std::string>{"rewarded OnLevelUp"});
    ads.rewardedReady = false;
    ads.RewardCompleted.Invoke("OnLevelUp", "");
    EXPECT_FALSE(shown->gameObject()->activeSelf()) << "spent: hidden until the next ad loads";
    EXPECT_EQ(Events(), (std::vector<std::string>{"pl_ads_rewarded_button_showed OnLevelUp",
                                                  "pl_ads_rewarded_button_click OnLevelUp"}))
        << "only the button that was shown reports showing";
}

// The ad is lost between showing the button and the click, so the click has to check readiness
// again: it logs, hides the button and sends no request.
TEST_F(AdsUiTest, RewardButtonClickedWithoutAnAdOnlyHidesItself) {
    ads.rewardedReady = true;
    RewardAdButton* b = Button();  // no analytics service: nothing is sent, nothing breaks
    ads.rewardedReady = false;
    eng::LogCapture log;
    b->OnButtonClick();
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("[RewardAdButton] The reward button was clicked but there is no ad loaded to show."));
}

// Opened through the popup stack with its parameters: the placement and, maybe, the amount.
TEST_F(AdsUiTest, RewardPopupShowsTheAmountGivenOrThePlacementsReward) {
    // A given amount wins when it is above 0; 0, -1 or none falls back to the placement's reward
    // text. That counts only as a whole number: "25" gives "+ 25", while "lots" and "2.5" leave
    // the text empty and the coin hidden.
    struct Case {
        const char* reward;
        std::optional<int> given;
        const char* text;
        bool coin;
    };
    const Case cases[] = {{"25", {}, "+ 25", true},  {"25", 40, "+ 40", true},   {"25", -1, "+ 25", true},
                          {"25", 0, "+ 25", true},   {"lots", {}, "", false},    {"2.5", {}, "", false},
                          {"lots", 7, "+ 7", true}};
    ads.rewardedReady = true;
    eng::GameObject* managerObject = eng::GameObject::Create("Popups");
    auto* popups = managerObject->AddComponent<Corvane::Popups::PopupManager>();
    popups->basePopups = {{"RewardAd", [this](eng::GameObject* parent) -> Corvane::Popups::Popup* {
                               auto* o = eng::GameObject::Create("RewardPopup", parent);
                               o->SetActive(false);
                               auto* popup = o->AddComponent<RewardAdPopup>();
                               popup->PopupID = "RewardAd";
                               popup->CoinsRewardedText = eng::GameObject::Create("Amount", o)->AddComponent<eng::UIText>();
                               auto* coin = eng::GameObject::Create("Coin", o);
                               // Starts hidden, so a visible coin can only come from the popup.
                               coin->SetActive(false);
                               popup->CoinMarker = coin;
                               // Built with the placement OnLevelUp; the popup has to replace it
                               // with the one from its parameters, OnGameOver.
                               popup->AdButton = Button(o);
                               return popup;
                           }}};
    Corvane::ServiceLocator::Bind(popups);
    for (const Case& c : cases) {
        ads.reward = c.reward;
        Corvane::Popups::PopupParams params{std::string("OnGameOver")};
        if (c.given) params.push_back(*c.given);
        auto* popup = static_cast<RewardAdPopup*>(popups->ShowPopup("RewardAd", Corvane::Popups::PopupShow::STACK, params));
        ASSERT_NE(popup, nullptr);
        std::string what = std::string(c.reward) + " " + (c.given ? std::to_string(*c.given) : "none");
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << what;
        EXPECT_EQ(popups->GetCurrentPopup(), popup) << what;
        EXPECT_EQ(popup->CoinsRewardedText->text, c.text) << what;
        EXPECT_EQ(popup->CoinMarker->activeSelf(), c.coin) << what;
        EXPECT_EQ(popup->AdButton->AdPlacementID, "OnGameOver");
        popups->CloseAllPopups();
        Frames(1);
    }
}

// The block is assigned after the component was added, so the spinner has to hide it on its first
// frame and not while being added. Completed, canceled and error must each uncover the screen;
// missing one would leave the player behind the spinner.
TEST_F(AdsUiTest, SpinnerCoversTheScreenWhileARewardedAdStarts) {
    auto* spinner = eng::GameObject::Create("Spinner")->AddComponent<AdsSpinner>();
    auto* block = eng::GameObject::Create("Block");
    spinner->SpinnerHideObject = block;
    Frames(1);
    EXPECT_FALSE(block->activeSelf()) << "hidden from the first frame";
    const std::vector<std::function<void()>> ends = {
        [&] { ads.RewardCompleted.Invoke("p", ""); }, [&] { ads.RewardCanceled.Invoke("p"); },
        [&] { ads.RewardErrorShowed.Invoke("p"); }};
    for (const auto& end : ends) {
        ads.RewardStarted.Invoke("p");
        EXPECT_TRUE(block->activeSelf());
        end();
        EXPECT_FALSE(block->activeSelf());
    }
}

// On enable the placer notes the placement showing, StartGame, hides it and shows Shop; on disable
// it hides Shop and shows StartGame again. With no banner before, it skips the first hide and ends
// with a plain hide.
TEST_F(AdsUiTest, BannerPlacerShowsItsBannerWhileEnabledAndPutsTheOldOneBack) {
    ads.ShowBanner("StartGame");
    ads.calls.clear();
    auto* o = Placer("Shop");
    EXPECT_EQ(ads.banner, "Shop");
    o->SetActive(false);
    EXPECT_EQ(ads.banner, "StartGame");
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"hide", "show Shop", "hide", "show StartGame"}));
    ads.calls.clear();
    eng::GameObject::Destroy(o);
    Frames(1);
    EXPECT_TRUE(ads.calls.empty()) << "disabled, then destroyed: restored once";

    ads.HideBanners();
    ads.calls.clear();
    auto* alone = Placer("Alone");
    // Destroyed while still active, so on this path the destruction itself has to take the banner
    // down.
    eng::GameObject::Destroy(alone);
    Frames(1);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"show Shop", "hide"})) << "nothing was showing before";
}

// Anchors are fractions of the screen height: a bottom banner of 150 on 1920 raises the lower edge
// to 0.0781, a top one of 96 lowers the upper edge to 1 - 0.05 = 0.95. The safe area from 70 to
// 2270 on 2340 gives 0.0299 and 0.9701. A zero-sized screen must skip the division and keep the
// full range.
TEST_F(AdsUiTest, ShifterAnchorsClearTheUnsafeEdgesAndTheBanner) {
    struct Case {
        const char* name;
        float w, h;
        eng::Rect safe;
        std::optional<BannerOffsets> offsets;
        float bottom, top;
    };
    const Case cases[] = {
        {"tall screen with a safe area", 1080, 2340, {0, 70, 1080, 2200}, std::nullopt, 0.0299f, 0.9701f},
        {"banner at the bottom", 1080, 1920, {0, 0, 1080, 1920}, BannerOffsets{{BANNER_POS::BOTTOM, 150}}, 0.0781f, 1},
        {"banner at the top", 1080, 1920, {0, 0, 1080, 1920}, BannerOffsets{{BANNER_POS::TOP, 96}}, 0, 0.95f},
        {"a banner taller than the screen is clamped", 100, 100, {0, 0, 100, 100}, BannerOffsets{{BANNER_POS::BOTTOM, 500}}, 1, 1},
        {"no screen yet", 0, 0, {}, BannerOffsets{{BANNER_POS::BOTTOM, 50}}, 0, 1},
        {"tall screen, empty safe area", 1080, 2340, {}, std::nullopt, 0, 1},
    };
    for (const Case& c : cases) {
        AdsShifter::Anchors a = AdsShifter::Compute(c.w, c.h, c.safe, c.offsets);
        EXPECT_NEAR(a.min.y, c.bottom, 1e-3f) << c.name;
        EXPECT_NEAR(a.max.y, c.top, 1e-3f) << c.name;
        EXPECT_EQ(a.min.x, 0) << c.name;
        EXPECT_EQ(a.max.x, 1) << c.name;
    }
}

// The fake bound in SetUp() is removed, so the shifter starts with no service and has to look
// again later. After 30 frames the anchor is still at its starting 0.5; after 70 the retry has
// found the service and 192 / 1920 = 0.1 applies.
TEST_F(AdsUiTest, ShifterFollowsBannerChangesAndWaitsForALateAdsService) {
    Corvane::ServiceLocator::Clear();
    eng::Screen::Set(1080, 1920);
    auto* panel = eng::GameObject::Create("Panel");
    auto* rect = panel->AddComponent<eng::RectTransform>();
    panel->AddComponent<AdsShifter>();
    Corvane::ServiceLocator::Bind<IAdsManager>(&ads);
    ads.offsets = BannerOffsets{{BANNER_POS::BOTTOM, 192}};
    Frames(30);
    EXPECT_EQ(rect->anchorMin.y, 0.5f) << "not before the retry";
    Frames(40);
    EXPECT_NEAR(rect->anchorMin.y, 0.1f, 1e-4f) << "found after a second";
    ads.offsets.reset();
    // No frame is stepped afterwards: RectChanged has to move the anchors at once.
    ads.RectChanged.Invoke();
    EXPECT_NEAR(rect->anchorMin.y, 0, 1e-4f);
}

// The same components on the real ads manager, driven by its adapter's answers.
class ScriptedPlatform : public IAdsPlatform {
public:
    // Off at first, so the button starts hidden and has to be brought up by RewardReady.
    bool rewarded = false;
    std::vector<std::string> shown;
    void Init(bool) override {}
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial(const std::string&) override {}
    bool IsRewardedReady() override { return rewarded; }
    void ShowRewarded(const std::string& p) override { shown.push_back("rewarded " + p); }
    bool IsBannerReady() override { return true; }
    void ShowBanner(BANNER_TYPE, BANNER_POS, const std::string& p) override { shown.push_back("banner " + p); }
    void HideBanners() override { shown.push_back("hide"); }
    std::optional<BannerOffsets> GetBannerOffset() override { return std::nullopt; }
};

TEST_F(AdsUiTest, OnTheAdsManagerTheButtonAndSpinnerFollowARewardedAd) {
    // Takes the fake away so that the components find the real manager under the same interface.
    Corvane::ServiceLocator::Clear();
    auto platform = std::make_shared<ScriptedPlatform>();
    eng::GameObject* go = eng::GameObject::Create("Ads");
    go->SetActive(false);
    auto* manager = go->AddComponent<AdsManager>();
    manager->_adsPlacesRewarded = {{"OnLevelUp", {}, "3", 0, true}};
    manager->AdsPlatformObject = platform;
    go->AddComponent<Corvane::ServiceInterfaceBinder<IAdsManager>>(manager);
    go->SetActive(true);
    Frames(1);

    RewardAdButton* button = Button();
    auto* spinner = eng::GameObject::Create("Spinner")->AddComponent<AdsSpinner>();
    auto* block = eng::GameObject::Create("Block");
    spinner->SpinnerHideObject = block;
    Frames(1);
    EXPECT_FALSE(button->gameObject()->activeSelf());
    platform->rewarded = true;
    platform->RewardReady.Invoke();
    ASSERT_TRUE(button->gameObject()->activeSelf());
    EXPECT_EQ(button->RewardText->text, "+3");

    button->ButtonComponent()->Click();
    EXPECT_EQ(platform->shown, std::vector<std::string>{"rewarded OnLevelUp"});
    // The adapter's event carries no placement; the manager turns it into its own RewardStarted,
    // the one the spinner listens to.
    platform->RewardStarted.Invoke();
    EXPECT_TRUE(block->activeSelf());
    // Lowered before completion: with the ad spent and no other ready, the button has to hide
    // along with the spinner's block.
    platform->rewarded = false;
    platform->RewardCompleted.Invoke();
    EXPECT_FALSE(block->activeSelf());
    EXPECT_FALSE(button->gameObject()->activeSelf());
}

}  // namespace
