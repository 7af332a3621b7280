/*
 * Checks how NetworkAdsPlatform turns an ad network's callbacks, which may come from another
 * thread, into events on the thread that ticks it. Tests drive both ends: they call the adapter,
 * read the requests a fake network recorded, report back through the listener the adapter
 * registered, then advance time with Ticks. Delays are counted in ticks, 60 to a second, not in
 * real time. Later tests build a second adapter over SimulatedAdsNetwork, some with PlaceholderAd
 * on screen, and there scene frames and adapter ticks must advance together.
 */
#include "framework/ads/NetworkAdsPlatform.h"

#include <thread>

#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"
#include "sdk/ads/SimulatedAdsNetwork.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Ads;
using sdk::ads::NetworkListener;

// Records what the adapter asks for; the test plays the network's callbacks.
class FakeNetwork : public sdk::ads::AdsNetwork {
public:
    // Borrowed pointer that the adapter sets through SetListener; tests call it to play the
    // network, so it is usable only after the adapter has registered.
    NetworkListener* listener = nullptr;
    std::vector<std::string> calls;
    bool available = true;
    void SetListener(NetworkListener* l) override { listener = l; }
    void ValidateIntegration() override { calls.push_back("validate"); }
    void Init(const std::string& key, sdk::ads::AdUnit) override { calls.push_back("init " + key); }
    void LoadInterstitial() override { calls.push_back("load interstitial"); }
    bool IsInterstitialReady() override { return true; }
    void ShowInterstitial(const std::string& p) override { calls.push_back("show interstitial " + p); }
    bool IsRewardedAvailable() override { return available; }
    void ShowRewarded(const std::string& p) override { calls.push_back("show rewarded " + p); }
    void LoadBanner(sdk::ads::BannerSize, sdk::ads::BannerEdge, const std::string& p) override {
        calls.push_back("load banner " + p);
    }
    void DisplayBanner() override { calls.push_back("display banner"); }
    void DestroyBanner() override { calls.push_back("destroy banner"); }
    void OnPause(bool) override {}
    size_t Count(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

class NetworkAdsPlatformTest : public testing_support::FrameworkTest {
protected:
    // Declared before the adapter, whose initializer uses it. Destruction runs in reverse, so the
    // subscriptions go first, then the adapter, then this reference.
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    NetworkAdsPlatform adapter{network, {}};
    // events, threads and ticks grow together, so one index describes one delivery. Clearing
    // events alone, as the rewarded test does, breaks that pairing.
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::vector<int> ticks;
    std::vector<eng::Subscription> subs;
    int tick = 0;

    void SetUp() override {
        FrameworkTest::SetUp();
        auto note = [this](const char* name) {
            return [this, name] {
                events.push_back(name);
                threads.push_back(std::this_thread::get_id());
                ticks.push_back(tick);
            };
        };
        subs.push_back(adapter.RewardReady.Subscribe(note("RewardReady")));
        subs.push_back(adapter.InterstitialReady.Subscribe(note("InterstitialReady")));
        subs.push_back(adapter.RewardStarted.Subscribe(note("RewardStarted")));
        subs.push_back(adapter.RewardCompleted.Subscribe(note("RewardCompleted")));
        subs.push_back(adapter.RewardCanceled.Subscribe(note("RewardCanceled")));
        subs.push_back(adapter.RewardErrorShowed.Subscribe(note("RewardErrorShowed")));
        subs.push_back(adapter.RectChanged.Subscribe(note("RectChanged")));
        // Init comes after the subscriptions, so an event raised during start would be recorded
        // too. It also requests the first interstitial, which later counts include.
        adapter.Init();
    }
    // The number goes up before the tick, so an event delivered in the nth call is recorded with
    // n.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++tick;
            adapter.Tick(eng::Time::kFixedStep);
        }
    }
};

TEST_F(NetworkAdsPlatformTest, CallbacksFromTheNetworksThreadArriveInOneBatchOnTheMainThread) {
    // The thread is joined before the first tick, so the four reports are complete and in a fixed
    // order before time moves.
    std::thread([this] {
        network->listener->OnRewardedAvailability(false);  // nothing to deliver
        network->listener->OnRewardedAvailability(true);
        network->listener->OnInterstitialReady();
        network->listener->OnRewardedAvailability(true);
    }).join();
    // Delivery is due after 0.2 s, or 12 ticks. Eleven make 0.183 s and thirteen 0.217 s, so
    // rounding of the step cannot decide the result.
    Ticks(11);
    EXPECT_TRUE(events.empty());  // not before 0.2 s
    Ticks(2);
    // The report of no availability leaves no event, while the two positive ones leave one each:
    // repeats are not merged, and the order of the reports is kept.
    ASSERT_EQ(events, (std::vector<std::string>{"RewardReady", "InterstitialReady", "RewardReady"}));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(threads[i], std::this_thread::get_id());
        EXPECT_EQ(ticks[i], ticks[0]);
    }
}

// Each platform's own key, and none where no key is set for the platform; development builds
// have the network check its set-up first.
TEST_F(NetworkAdsPlatformTest, EachPlatformStartsWithItsOwnKey) {
    struct Case {
        const char* platform;
        bool development;
        std::vector<std::string> calls;
    };
    // Only the first three calls are compared. In a release build the third is a second init with
    // the same key; in a development build the leading validate shifts the list, which then ends
    // at the load.
    const Case cases[] = {
        {eng::PlatformName::Android, false, {"init android-key", "load interstitial", "init android-key"}},
        {eng::PlatformName::IOS, false, {"init ios-key", "load interstitial", "init ios-key"}},
        {eng::PlatformName::Linux, false, {"init ", "load interstitial", "init "}},
        {eng::PlatformName::Android, true, {"validate", "init android-key", "load interstitial"}},
    };
    for (const Case& c : cases) {
        eng::Platform::services().device.platform = c.platform;
        eng::Platform::services().device.developmentBuild = c.development;
        auto fake = std::make_shared<FakeNetwork>();
        NetworkAdsPlatform::Settings keys;
        keys.AppIDAndroid = "android-key";
        keys.AppIDIos = "ios-key";
        NetworkAdsPlatform a(fake, keys);
        a.Init();
        ASSERT_GE(fake->calls.size(), 3u) << c.platform;
        EXPECT_EQ(std::vector<std::string>(fake->calls.begin(), fake->calls.begin() + 3), c.calls)
            << c.platform << (c.development ? " (development)" : "");
    }
}

// A smart banner is 50 units high on a phone and 115 on a tablet, plus a margin of 5, in pixels
// at the screen's density.
TEST_F(NetworkAdsPlatformTest, ASmartBannerIsTallerOnATablet) {
    struct Case {
        int w, h;
        float dpi;
        BANNER_TYPE type;
        int offset;
    };
    // The inches are the diagonal: sqrt(1080² + 1920²) / 400 is 5.5 and sqrt(1536² + 2048²) / 264
    // is 9.7. Density is dpi / 160, giving 2.5 and 1.65. Fractions are cut off, not rounded: 2.5 x
    // 55 = 137.5 becomes 137, and 1.65 x 255 = 420.75 becomes 420.
    const Case cases[] = {
        {1080, 1920, 400, BANNER_TYPE::SMART, 137},    // 5.5 in: a phone, 2.5 x 55
        {1536, 2048, 264, BANNER_TYPE::SMART, 198},    // 9.7 in: a tablet, 1.65 x 120
        {1536, 2048, 264, BANNER_TYPE::BANNER, 90},    // 1.65 x 55
        {1536, 2048, 264, BANNER_TYPE::RECTANGLE, 420},  // 1.65 x 255
    };
    for (const Case& c : cases) {
        eng::Screen::Set(c.w, c.h, c.dpi);
        adapter.ShowBanner(c.type, BANNER_POS::BOTTOM, "StartGame");
        network->listener->OnBannerLoaded();
        Ticks(1);
        EXPECT_EQ(adapter.GetBannerOffset()->at(BANNER_POS::BOTTOM), c.offset) << c.w << "x" << c.h << " " << Name(c.type);
        adapter.HideBanners();
    }
    // The screen is shared state, so the tablet size is replaced with a phone size at 160 dpi,
    // where one unit is one pixel.
    eng::Screen::Set(450, 800, 160);
}

// The first reward, close or failure decides the outcome and later reports are ignored, so a close
// followed by a late reward stays canceled. The cases share one adapter, so each also needs the
// previous showing to be fully ended.
TEST_F(NetworkAdsPlatformTest, ARewardedShowingEndsWithItsFirstTerminalCallback) {
    struct Case {
        const char* name;
        std::function<void(NetworkListener&)> report;
        std::vector<std::string> delivered;
    } cases[] = {
        {"rewarded, closed",
         [](NetworkListener& l) {
             l.OnRewardedRewarded("OnGameOver");
             l.OnRewardedClosed();
         },
         {"RewardCompleted"}},
        {"rewarded twice, closed twice",
         [](NetworkListener& l) {
             l.OnRewardedRewarded("OnGameOver");
             l.OnRewardedRewarded("OnGameOver");
             l.OnRewardedClosed();
             l.OnRewardedClosed();
         },
         {"RewardCompleted"}},
        {"closed, late reward", [](NetworkListener& l) {
             l.OnRewardedClosed();
             l.OnRewardedRewarded("OnGameOver");
         },
         {"RewardCanceled"}},
        {"failed, then closed",
         [](NetworkListener& l) {
             l.OnRewardedShowFailed(520);
             l.OnRewardedClosed();
         },
         {"RewardErrorShowed"}},
    };
    for (const Case& c : cases) {
        events.clear();
        adapter.ShowRewarded("OnGameOver");
        EXPECT_EQ(events, std::vector<std::string>{"RewardStarted"}) << c.name;  // at once
        // The cases share one network, so growth is checked, not a total: the first case goes from
        // 0 to 1, the last from 3 to 4.
        size_t before = network->Count("show rewarded OnGameOver");
        Ticks(11);
        EXPECT_EQ(network->Count("show rewarded OnGameOver"), before) << c.name;
        Ticks(2);
        EXPECT_EQ(network->Count("show rewarded OnGameOver"), before + 1) << c.name;  // about 0.2 s later
        events.clear();
        std::thread([&] { c.report(*network->listener); }).join();
        // Half a second is more than two delivery periods of 0.2 s, so an unwanted second event
        // would have had time to appear.
        Ticks(30);
        EXPECT_EQ(events, c.delivered) << c.name;
    }
    // A report without a showing is no one's.
    events.clear();
    network->listener->OnRewardedRewarded("OnGameOver");
    Ticks(30);
    EXPECT_TRUE(events.empty());
}

TEST_F(NetworkAdsPlatformTest, UnavailableRewardedRaisesNothing) {
    // Without an ad to show, not even RewardStarted may be raised, which otherwise comes at once;
    // the 30 ticks also cover the delayed show call.
    network->available = false;
    adapter.ShowRewarded("OnGameOver");
    Ticks(30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(network->Count("show rewarded OnGameOver"), 0u);
}

TEST_F(NetworkAdsPlatformTest, InterstitialsReloadAfterCloseAndRetryFailedLoadsEveryFiveSeconds) {
    ASSERT_EQ(network->Count("load interstitial"), 1u);
    network->listener->OnInterstitialClosed();
    Ticks(1);
    EXPECT_EQ(network->Count("load interstitial"), 2u);
    network->listener->OnInterstitialLoadFailed(509);
    // Five seconds are 300 ticks: after 299 there must be no retry, and by tick 301 exactly one.
    Ticks(5 * 60 - 1);
    EXPECT_EQ(network->Count("load interstitial"), 2u);
    Ticks(2);
    EXPECT_EQ(network->Count("load interstitial"), 3u);
}

TEST_F(NetworkAdsPlatformTest, BannerShownTwiceIsDestroyedAndLoadedAgain) {
    EXPECT_EQ(adapter.GetBannerOffset(), (BannerOffsets{{BANNER_POS::TOP, 0}, {BANNER_POS::BOTTOM, 0}}));
    adapter.ShowBanner(BANNER_TYPE::SMART, BANNER_POS::TOP, "StartGame");
    network->listener->OnBannerLoaded();
    Ticks(1);
    EXPECT_EQ(adapter.GetBannerOffset()->at(BANNER_POS::TOP), 55);
    adapter.ShowBanner(BANNER_TYPE::SMART, BANNER_POS::TOP, "StartGame");
    // The load is the last call recorded, so the old banner was destroyed before the new one was
    // requested. Both happen inside ShowBanner, without a tick.
    EXPECT_EQ(network->calls.back(), "load banner StartGame");
    EXPECT_EQ(network->Count("destroy banner"), 1u);
    EXPECT_EQ(network->Count("load banner StartGame"), 2u);
}

TEST_F(NetworkAdsPlatformTest, SimulatedNetworkRecordsEveryCallWithoutTheKey) {
    sdk::ads::SimulatedAdsNetwork::Settings s;
    s.rewarded = sdk::ads::SimulatedAdsNetwork::RewardedEnd::Complete;
    auto sim = std::make_shared<sdk::ads::SimulatedAdsNetwork>(s);
    NetworkAdsPlatform::Settings keys;
    keys.AppIDAndroid = "secret-app-key-9876";
    eng::Platform::services().device.platform = eng::PlatformName::Android;
    NetworkAdsPlatform real(sim, keys);
    int completed = 0;
    auto sub = real.RewardCompleted.Subscribe([&] { ++completed; });
    real.Init();
    // Half a second lets the simulated network report its rewarded ad; without one, ShowRewarded
    // would raise nothing.
    for (int i = 0; i < 30; ++i) real.Tick(eng::Time::kFixedStep);
    ASSERT_TRUE(real.IsRewardedReady());
    real.ShowRewarded("OnGameOver");
    for (int i = 0; i < 60; ++i) real.Tick(eng::Time::kFixedStep);
    EXPECT_EQ(completed, 1);
    auto text = eng::DataFolder::Read(sdk::ads::SimulatedAdsNetwork::kRecordFile);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("secret-app-key"), std::string::npos);
    EXPECT_NE(text->find("***************9876"), std::string::npos);
    EXPECT_NE(text->find(R"("call":"show","placement":"OnGameOver")"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("call":"rewarded_rewarded")"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("time":"2026-01-01T12:00:00Z")"), std::string::npos) << *text;
}

// The mask keeps the key's length. Eight characters leave the last four readable, but a key of
// exactly four is masked whole, since keeping its tail would reveal it all.
TEST(AdsKeys, MaskedButTheLastFour) {
    EXPECT_EQ(sdk::ads::MaskKey("abcdefgh"), "****efgh");
    EXPECT_EQ(sdk::ads::MaskKey("abcd"), "****");
    EXPECT_EQ(sdk::ads::MaskKey(""), "");
}

}  // namespace

#include "engine/scene/GameObject.h"
#include "framework/ads/PlaceholderAd.h"

namespace {

TEST_F(NetworkAdsPlatformTest, PlaceholderAdGrantsOnlyAfterItsCountdown) {
    struct Case {
        int framesOpen;
        const char* ends;
    } cases[] = {{60, "RewardCanceled"}, {5 * 60 + 1, "RewardCompleted"}};
    for (const Case& c : cases) {
        sdk::ads::SimulatedAdsNetwork::Settings s;
        s.rewarded = sdk::ads::SimulatedAdsNetwork::RewardedEnd::Complete;
        auto sim = std::make_shared<sdk::ads::SimulatedAdsNetwork>(s);
        // Leaves the end of the showing to whoever closes the ad: the 60-frame case ends canceled
        // although the settings say Complete.
        sim->SetAwaitViewer(true);
        NetworkAdsPlatform real(sim, {});
        std::vector<std::string> got;
        auto a = real.RewardCompleted.Subscribe([&] { got.push_back("RewardCompleted"); });
        auto b = real.RewardCanceled.Subscribe([&] { got.push_back("RewardCanceled"); });
        auto* ad = eng::GameObject::Create("Ads")->AddComponent<PlaceholderAd>();
        ad->network = sim;
        real.Init();
        // The countdown has to run on unscaled time; on game time it would stand still and the
        // 301-frame case could never be rewarded.
        eng::Time::setTimeScale(0);  // the game freezes behind the ad
        // Frames moves the scene and the ad in it, while the adapter stands outside the scene and
        // needs its own tick, so both advance step by step.
        auto run = [&](int n) {
            for (int i = 0; i < n; ++i) {
                Frames(1);
                real.Tick(eng::Time::kFixedStep);
            }
        };
        run(30);
        real.ShowRewarded("OnGameOver");
        run(20);
        ASSERT_TRUE(ad->open());
        run(c.framesOpen);
        EXPECT_EQ(ad->message() == "Reward earned", c.ends == std::string("RewardCompleted")) << ad->message();
        EXPECT_TRUE(got.empty());  // nothing before the player closes it
        ad->Close();
        run(30);
        EXPECT_EQ(got, std::vector<std::string>{c.ends}) << c.framesOpen;
        eng::Engine::Reset();
    }
}

// A page without worker threads: the window's network answers at once instead of from a worker.
TEST_F(NetworkAdsPlatformTest, WithoutWorkerThreadsTheWindowsNetworkAnswersAtOnce) {
    // Turns worker threads back on even if the test returns early. Declared first, it is destroyed
    // last, so they stay off while the network and adapter below exist.
    struct NoThreads {
        NoThreads() { eng::Platform::SetWorkerThreads(false); }
        ~NoThreads() { eng::Platform::SetWorkerThreads(true); }
    } noThreads;
    sdk::ads::SimulatedAdsNetwork::Settings s;
    // Asks for a worker on purpose: the check below expects the flag to be off as soon as the
    // network is constructed.
    s.threaded = true;
    s.interstitial = sdk::ads::SimulatedAdsNetwork::InterstitialEnd::Show;
    auto sim = std::make_shared<sdk::ads::SimulatedAdsNetwork>(s);
    EXPECT_FALSE(sim->settings().threaded);
    NetworkAdsPlatform real(sim, {});
    real.Init();
    real.Tick(eng::Time::kFixedStep);
    EXPECT_TRUE(real.IsInterstitialReady()) << "loaded without waiting for a worker";
}

// An interstitial pays nothing, so it never says a reward was earned.
TEST_F(NetworkAdsPlatformTest, PlaceholderInterstitialDoesNotPromiseAReward) {
    sdk::ads::SimulatedAdsNetwork::Settings s;
    s.interstitial = sdk::ads::SimulatedAdsNetwork::InterstitialEnd::Show;
    auto sim = std::make_shared<sdk::ads::SimulatedAdsNetwork>(s);
    sim->SetAwaitViewer(true);
    NetworkAdsPlatform real(sim, {});
    auto* ad = eng::GameObject::Create("Ads")->AddComponent<PlaceholderAd>();
    ad->network = sim;
    real.Init();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        real.Tick(eng::Time::kFixedStep);
    }
    ASSERT_TRUE(real.IsInterstitialReady());
    real.ShowInterstitial("GameOver");
    // Six seconds go past the five-second point at which a rewarded ad says that its reward was
    // earned.
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        real.Tick(eng::Time::kFixedStep);
    }
    ASSERT_TRUE(ad->open());
    EXPECT_EQ(ad->message(), "You can close it now");
    ad->Close();
    eng::Engine::Reset();
}

}  // namespace
