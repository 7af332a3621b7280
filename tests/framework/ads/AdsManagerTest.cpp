/*
 * Tests AdsManager against a fake ad adapter: a test sets which ads are ready, calls the manager,
 * then raises the adapter's events by hand as a network would. Manager() builds the services and
 * then the manager, so special system settings or another adapter must be arranged before that
 * call. Callbacks and manager events share one ordered log, calls that reach the adapter are
 * listed in the fake, and analytics are read from a recording backend.
 */
#include "framework/ads/AdsManager.h"

#include "engine/core/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/economy/CurrencyManager.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordedAnalytics.h"

namespace {

using namespace Corvane::Ads;

// An adapter whose answers a test sets and whose events it raises by hand.
class FakePlatform : public IAdsPlatform {
public:
    // Ready by default, so a refusal comes from the manager's own rules unless the test lowers a
    // flag.
    bool interstitial = true, rewarded = true, banner = true;
    int inits = 0;
    // Ads, hides and pauses share one list, so their order can be compared too. An empty placement
    // leaves a trailing space, as in "interstitial ".
    std::vector<std::string> shown;
    void Init(bool) override { ++inits; }
    bool IsInterstitialReady() override { return interstitial; }
    void ShowInterstitial(const std::string& p) override { shown.push_back("interstitial " + p); }
    bool IsRewardedReady() override { return rewarded; }
    void ShowRewarded(const std::string& p) override { shown.push_back("rewarded " + p); }
    bool IsBannerReady() override { return banner; }
    void ShowBanner(BANNER_TYPE, BANNER_POS, const std::string& p) override { shown.push_back("banner " + p); }
    void HideBanners() override { shown.push_back("hide"); }
    std::optional<BannerOffsets> GetBannerOffset() override { return std::nullopt; }
    void OnPause(bool paused) override { shown.push_back(paused ? "pause" : "resume"); }
};

class AdsManagerTest : public testing_support::FrameworkTest {
protected:
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    testing_support::RecordingSystem* analytics = nullptr;
    Corvane::Currency::CurrencyManager* currencies = nullptr;
    std::vector<std::string> log;  // callbacks and events, in order
    std::vector<eng::Subscription> subs;
    int coinsBefore = 0;

    // Some tests pose as a test device; emptying the settings keeps the next test's manager from
    // starting inert.
    void TearDown() override {
        eng::Platform::SetSystemSettings({});
        FrameworkTest::TearDown();
    }

    // The currency object stays inactive until its types are filled in, so activation already sees
    // them. A `noads` amount of 0 keeps interstitials and banners, 1 turns them off.
    void Services(int noads = 0) {
        eng::GameObject* s = eng::GameObject::Create("Save");
        auto* save = s->AddComponent<Corvane::Saves::SaveManager>();
        s->AddComponent<Corvane::ServiceClassBinder<Corvane::Saves::SaveManager>>(save);
        analytics = testing_support::RecordedAnalytics();
        eng::GameObject* c = eng::GameObject::Create("Currencies");
        c->SetActive(false);
        currencies = c->AddComponent<Corvane::Currency::CurrencyManager>();
        currencies->currencyTypes = {{"coins", 0}, {"noads", noads}};
        c->AddComponent<Corvane::ServiceClassBinder<Corvane::Currency::CurrencyManager>>(currencies);
        c->SetActive(true);
    }

    // Placements, adapter and listeners are in place before activation, so the manager's start
    // cannot miss them. The adapter pointer is copied here: replacing `platform` afterwards would
    // not reach this manager.
    AdsManager* Manager(bool withServices = true, int noads = 0) {
        if (withServices) Services(noads);
        eng::GameObject* go = eng::GameObject::Create("Ads");
        go->SetActive(false);
        auto* m = go->AddComponent<AdsManager>();
        m->_adsPlacesRewarded = {{"OnGameOver", {{"coins", 7}}, "", 0, true},
                                 {"OnLevelUp", {}, "25", 30, true},
                                 {"Off", {}, "", 0, false}};
        // The 3 is the number of readiness checks refused before OnLevelUp passes. Twice is listed
        // both enabled and disabled to see which record decides.
        m->_adsPlacesInterstitial = {{"OnLevelUp", 3, true}, {"Twice", 0, true}, {"Twice", 0, false}};
        m->_adsPlacesBanner = {{"StartGame", BANNER_TYPE::SMART, BANNER_POS::TOP, true}};
        m->AdsPlatformObject = platform;
        subs.push_back(m->RewardStarted.Subscribe([this](std::string p) { log.push_back("started " + p); }));
        subs.push_back(m->RewardCompleted.Subscribe([this](std::string p, std::string) { log.push_back("completed " + p); }));
        subs.push_back(m->RewardCanceled.Subscribe([this](std::string p) { log.push_back("canceled " + p); }));
        subs.push_back(m->RewardErrorShowed.Subscribe([this](std::string p) { log.push_back("error " + p); }));
        go->SetActive(true);
        Frames(1);  // Start
        return m;
    }

    // The success callback logs the coins gained up to that moment, not the final payout: a reward
    // of 7 paid after the callback reads "coins+0", and only a later look at the balance gives 7.
    void Request(AdsManager* m, const std::string& place) {
        coinsBefore = currencies->GetCurrency("coins");
        m->ShowRewarded(
            place, "", [this] { log.push_back("success coins+" + std::to_string(currencies->GetCurrency("coins") - coinsBefore)); },
            [this] { log.push_back("failure"); });
    }

    // rfind() from position 0 is a prefix test; it drops calls with other keys and keeps the order
    // of arrival.
    std::vector<std::string> AnalyticsKeys() const {
        std::vector<std::string> keys;
        for (auto& c : analytics->calls)
            if (c.key.rfind("pl_ads", 0) == 0) keys.push_back(c.key);
        return keys;
    }
};

// The steps share one manager and build on each other: the first checks use up the warm-up and the
// shown ad starts the interval. At 60 frames a second, 60 + 60 + 17819 = 17939 frames are about
// 298.98 s and still refused; 62 more make 18001 frames, just over 300 s, and the check passes.
TEST_F(AdsManagerTest, InterstitialIntervalAndWarmUpRunOnUnscaledFrameTime) {
    AdsManager* m = Manager();
    eng::Time::setTimeScale(0);  // a popup froze the game: the interval runs on all the same
    struct Step {
        int frames;  // stepped before the check
        const char* place;
        bool ready;
        bool show;  // show it when ready
    } steps[] = {
        {0, "OnLevelUp", false, false},  // warm-up: three checks say no
        {0, "OnLevelUp", false, false},
        {0, "OnLevelUp", false, false},
        {0, "OnLevelUp", true, true},    // then every one passes, and this one is shown
        {60, "OnLevelUp", false, false},
        {60, "", false, false},          // the interval holds for every placement
        {299 * 60 - 120 - 1, "OnLevelUp", false, false},
        {62, "OnLevelUp", true, false},  // past 300 s
        {0, "Unknown", false, false},
        {0, "Twice", false, false},      // one disabled record of the name is enough to refuse
    };
    int i = 0;
    for (const Step& s : steps) {
        Frames(s.frames);
        EXPECT_EQ(m->IsAnyInterstitialReady(s.place), s.ready) << "step " << i;
        if (s.show) m->ShowInterstitial("");
        ++i;
    }
    EXPECT_EQ(platform->shown, std::vector<std::string>{"interstitial "});
    EXPECT_EQ(AnalyticsKeys(), std::vector<std::string>{"pl_ads_insterstitial_showed"});
}

// Each case ends in one success or one failure, whatever the adapter reports. A missing ad also
// raises the manager's error event, while a disabled or unknown placement gives only the failure
// callback.
TEST_F(AdsManagerTest, RewardedPathsRunExactlyOneCallback) {
    struct Case {
        const char* name;
        const char* place;
        bool available;
        std::function<void(IAdsPlatform&)> network;  // what the adapter reports afterwards
        std::vector<std::string> log;
        std::vector<std::string> analytics;
        int coins;
    };
    const Case cases[] = {
        {"completed", "OnGameOver", true,
         [](IAdsPlatform& p) {
             // The adapter's events name no placement; the manager fills in the requested one.
             // RewardStarted is also what sends the "showed" analytics key, so the cases that skip
             // it expect none.
             p.RewardStarted.Invoke();
             p.RewardCompleted.Invoke();
         },
         {"started OnGameOver", "completed OnGameOver", "success coins+0"},  // paid after the callback
         {"pl_ads_rewarded_showed", "pl_ads_rewarded_complete"},
         7},
        {"skipped", "OnGameOver", true,
         [](IAdsPlatform& p) {
             p.RewardStarted.Invoke();
             p.RewardCanceled.Invoke();
         },
         {"started OnGameOver", "canceled OnGameOver", "failure"},
         {"pl_ads_rewarded_showed", "pl_ads_rewarded_canceled"},
         0},
        {"failed", "OnGameOver", true, [](IAdsPlatform& p) { p.RewardErrorShowed.Invoke(); },
         {"error OnGameOver", "failure"}, {}, 0},
        {"reported twice, then closed", "OnGameOver", true,
         [](IAdsPlatform& p) {
             // The first report closes the request, so the second completion, the cancel and the
             // error are dropped: 7 coins are paid, not 14, and no failure follows.
             p.RewardCompleted.Invoke();
             p.RewardCompleted.Invoke();
             p.RewardCanceled.Invoke();
             p.RewardErrorShowed.Invoke();
         },
         {"completed OnGameOver", "success coins+0"}, {"pl_ads_rewarded_complete"}, 7},
        {"nothing loaded", "OnGameOver", false, nullptr, {"error OnGameOver", "failure"}, {}, 0},
        {"disabled placement", "Off", true, nullptr, {"failure"}, {}, 0},
        {"unknown placement", "Nowhere", true, nullptr, {"failure"}, {}, 0},
    };
    for (const Case& c : cases) {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        log.clear();
        platform = std::make_shared<FakePlatform>();
        platform->rewarded = c.available;
        AdsManager* m = Manager();
        Request(m, c.place);
        if (c.network) c.network(*platform);
        EXPECT_EQ(log, c.log) << c.name;
        Frames(10);  // analytics deliver one call a frame
        EXPECT_EQ(AnalyticsKeys(), c.analytics) << c.name;
        EXPECT_EQ(currencies->GetCurrency("coins") - coinsBefore, c.coins) << c.name;
        EXPECT_FALSE(m->IsAdsShowedNow()) << c.name;
    }
}

// The first request fails as soon as the second is made, and the one completion belongs to the
// second, so the 7 coins are paid once.
TEST_F(AdsManagerTest, ANewRequestGivesUpTheOpenOne) {
    AdsManager* m = Manager();
    Request(m, "OnGameOver");
    Request(m, "OnGameOver");
    platform->RewardCompleted.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"failure", "completed OnGameOver", "success coins+0"}));
    EXPECT_EQ(currencies->GetCurrency("coins") - coinsBefore, 7);
}

// The fake answers ready to everything, so the refusals here come from the test-device setting.
// ShowRewarded() still runs its failure callback, so a caller waiting for an outcome gets one, but
// no error event is raised.
TEST_F(AdsManagerTest, TestDeviceKeepsTheManagerInert) {
    eng::Platform::SetSystemSettings({{"firebase.test.lab", "true"}});
    AdsManager* m = Manager();
    EXPECT_TRUE(m->inert());
    EXPECT_EQ(platform->inits, 0);
    EXPECT_FALSE(m->IsAnyRewardedReady("OnGameOver"));
    EXPECT_FALSE(m->IsAnyInterstitialReady(""));
    EXPECT_FALSE(m->IsBannerReady("StartGame"));
    EXPECT_EQ(m->GetBannerOffsets(), std::nullopt);
    Request(m, "OnGameOver");
    m->ShowInterstitial("");
    m->ShowBanner("StartGame");
    m->HideBanners();
    EXPECT_EQ(log, std::vector<std::string>{"failure"});
    EXPECT_TRUE(platform->shown.empty());
}

// The network hears when the app goes to the background and comes back; an inert manager
// (a test device) never started it and tells it nothing.
TEST_F(AdsManagerTest, TheAdapterIsPausedAndResumedWithTheApp) {
    Manager();
    eng::Engine::SetApplicationPaused(true);
    eng::Engine::SetApplicationPaused(false);
    EXPECT_EQ(platform->shown, (std::vector<std::string>{"pause", "resume"}));

    eng::Engine::Reset();
    Corvane::ServiceLocator::Clear();
    // The same adapter serves the second manager, so the "pause" and "resume" of the first half
    // have to go before the list is checked for being empty.
    platform->shown.clear();
    eng::Platform::SetSystemSettings({{"firebase.test.lab", "true"}});
    Manager();
    eng::Engine::SetApplicationPaused(true);
    EXPECT_TRUE(platform->shown.empty());
}

TEST_F(AdsManagerTest, OnlyTheExactValueTrueMarksATestDevice) {
    for (const char* v : {"false", "TRUE", "true ", ""}) {
        eng::Platform::SetSystemSettings({{"firebase.test.lab", v}});
        EXPECT_FALSE(AdsManager::IsTestDevice()) << v;
    }
}

// An amount of 1 in `noads` makes the manager refuse although the adapter has both kinds ready; a
// rewarded ad still runs to its success callback.
TEST_F(AdsManagerTest, NoAdsSwitchesOffInterstitialsAndBannersButNotRewarded) {
    AdsManager* m = Manager(true, 1);
    EXPECT_FALSE(m->IsAnyInterstitialReady(""));
    EXPECT_FALSE(m->IsBannerReady("StartGame"));
    m->ShowBanner("StartGame");
    EXPECT_FALSE(m->IsBannerShowed());
    EXPECT_TRUE(m->IsAnyRewardedReady("OnGameOver"));
    Request(m, "OnGameOver");
    platform->RewardCompleted.Invoke();
    EXPECT_EQ(log.back(), "success coins+0");
}

TEST_F(AdsManagerTest, BannerTakesItsPlacementsTypeAndPosition) {
    AdsManager* m = Manager();
    m->ShowBanner("StartGame");
    EXPECT_TRUE(m->IsBannerShowed());
    EXPECT_EQ(m->GetCurrentBannerAdsPlace(), "StartGame");
    m->HideBanners();
    EXPECT_FALSE(m->IsBannerShowed());
    EXPECT_EQ(platform->shown, (std::vector<std::string>{"banner StartGame", "hide"}));
}

// Cleared before Manager(), which hands the null pointer on. A rewarded request then ends as if
// nothing were loaded, with the error event before the failure callback.
TEST_F(AdsManagerTest, AMissingAdapterMeansNoAdAnywhere) {
    platform = nullptr;
    AdsManager* m = Manager();
    EXPECT_FALSE(m->IsAnyRewardedReady(""));
    EXPECT_FALSE(m->IsAnyInterstitialReady(""));
    EXPECT_FALSE(m->IsBannerReady(""));
    Request(m, "OnGameOver");
    m->ShowInterstitial("");
    m->ShowBanner("");
    m->HideBanners();
    EXPECT_EQ(log, (std::vector<std::string>{"error OnGameOver", "failure"}));
}

// The date is stored at the request, in local time: 12:00 UTC with an offset of 3600 s gives
// 13:00:00. Of the 30 minutes, 1800 s remain at once and 1800 - 1860 = -60 s after 31 minutes, so
// a wait that is over can be negative. A stored text that cannot be read counts as no wait.
TEST_F(AdsManagerTest, RewardDateIsStoredInTheFixedFormAndReadBack) {
    eng::Clock::Set(eng::Clock::kDefaultStart, 3600);
    AdsManager* m = Manager();
    Request(m, "OnLevelUp");  // 30 minutes between showings
    EXPECT_EQ(eng::Prefs::GetString("ADS_REWARD_DATE_KEYOnLevelUp"), "2026-01-01T13:00:00");
    platform->rewarded = false;
    EXPECT_EQ(m->GetTimeForRewardedReady("OnLevelUp").count(), 30 * 60);
    eng::Clock::Move(31 * 60);
    EXPECT_EQ(m->GetTimeForRewardedReady("OnLevelUp").count(), -60);
    for (const char* bad : {"01/01/2026 13:00:00", "garbage", ""}) {
        eng::Prefs::SetString("ADS_REWARD_DATE_KEYOnLevelUp", bad);
        EXPECT_EQ(m->GetTimeForRewardedReady("OnLevelUp").count(), 0) << bad;
    }
    platform->rewarded = true;
    EXPECT_EQ(m->GetTimeForRewardedReady("OnLevelUp").count(), 0);
}

// OnGameOver has no interval, so the wait runs to midnight UTC. At 23:30 UTC with a five-hour
// offset it is already 04:30 of the next local day, yet the wait is 1800 s. Midnight itself counts
// a whole day, 86400 s, not 0.
TEST_F(AdsManagerTest, WithoutIntervalTheWaitEndsAtTheNextUtcMidnight) {
    AdsManager* m = Manager();
    platform->rewarded = false;
    struct Case {
        const char* utc;
        int offset;
        long long wait;
    } cases[] = {
        {"2026-01-01T12:00:00Z", 0, 12 * 3600},
        {"2026-01-01T23:59:59Z", 0, 1},
        {"2026-01-02T00:00:00Z", 0, 86400},
        {"2026-01-01T23:30:00Z", 5 * 3600, 1800},  // the local zone plays no part
        {"2024-02-28T22:15:00Z", 0, 6300},
    };
    for (const Case& c : cases) {
        eng::Clock::Set(*eng::Clock::Parse(c.utc), c.offset);
        EXPECT_EQ(m->GetTimeForRewardedReady("OnGameOver").count(), c.wait) << c.utc;
    }
}

}  // namespace
