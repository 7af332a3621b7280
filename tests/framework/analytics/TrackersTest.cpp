/*
 * Checks the trackers that turn sessions, play time, button clicks and scene changes into
 * analytics events, and the platform name. Most tests set stored values, make a manager with one
 * recording backend, add a tracker and run frames before they read what the backend got. The
 * tracker looks for the manager through the service locator, so a test can leave the manager out
 * or add it late. Tests that play several launches reset the engine and clear the locator in
 * between.
 */
#include "framework/analytics/AnalyticsTrackers.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ServiceLocator.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordingSystem.h"

namespace {

using namespace Corvane::Analytics;
using testing_support::RecordingSystem;

class TrackersTest : public testing_support::FrameworkTest {
protected:
    // Set by MakeManager. After Engine::Reset it is stale until MakeManager runs again.
    RecordingSystem* backend = nullptr;

    void MakeManager() {
        eng::GameObject* go = eng::GameObject::Create("Analytics");
        go->SetActive(false);
        backend = go->AddComponent<RecordingSystem>();
        auto* manager = go->AddComponent<AnalyticsManager>();
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, {backend}});
        Corvane::ServiceLocator::Bind<IAnalyticsManager>(manager);
        // Lets the manager and its queue survive the scene load in the button and scene test.
        go->DontDestroyOnLoad();
        go->SetActive(true);
    }
    // The object is active from the start, so stored values the tracker reads have to be set
    // before this call.
    template <class T>
    T* Tracker(const char* name = "Tracker") {
        return eng::GameObject::Create(name)->AddComponent<T>();
    }
};

TEST_F(TrackersTest, TheSessionTrackerSendsTheNextMilestoneOnce) {
    struct Case {
        int stored;  // -1: absent
        std::vector<std::string> sent;
        int storedAfter;
    };
    // From 2 the count goes to 3, which is a milestone and is sent. From 5 nothing is sent and the
    // stored count stays at 5. The row without a stored count comes first, before another row has
    // written one.
    for (const Case& c : std::vector<Case>{{-1, {"pl_session_start_1"}, 1},
                                           {2, {"pl_session_start_3"}, 3},
                                           {5, {}, 5}}) {
        SCOPED_TRACE(c.stored);
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        if (c.stored >= 0) eng::Prefs::SetInt(SessionNumberTracker::PREFS_KEY_SESSIONS_COUNT, c.stored);
        MakeManager();
        Tracker<SessionNumberTracker>();
        Frames(3);
        EXPECT_EQ(backend->Keys(), c.sent);
        if (!c.sent.empty()) {
            // The event's value is the session number itself, the same one that is stored.
            EXPECT_EQ(backend->calls[0].value, c.storedAfter);
        }
        EXPECT_EQ(eng::Prefs::GetInt(SessionNumberTracker::PREFS_KEY_SESSIONS_COUNT), c.storedAfter);
    }
}

TEST_F(TrackersTest, PlayTimeMilestonesArriveWithinASecondAndCatchUpInOrder) {
    MakeManager();
    auto* timer = Tracker<AnalyticsTimerTracker>();
    Frames(60 * 60);  // exactly 60 s: ceil(60/60) = 1, minute 1 not passed yet
    EXPECT_TRUE(backend->Keys().empty());
    // At 62 s the rounding gives ceil(62/60) = 2, so minute 1 has passed. Two seconds leave room
    // for the check, which comes once a second, and for the delivery.
    Frames(2 * 60);
    EXPECT_EQ(backend->Keys(), std::vector<std::string>{"pl_lifetime_1"});
    EXPECT_EQ(backend->calls[0].value, 1);
    EXPECT_EQ(eng::Prefs::GetInt(AnalyticsTimerTracker::PREFS_KEY_TRACKEDMINUTES), 1);
    EXPECT_GT(timer->timeFromFirstLaunch(), 60.0f);

    // A long stored total reports every point it passed in one check, ascending.
    eng::Engine::Reset();
    Corvane::ServiceLocator::Clear();
    eng::Prefs::SetInt(AnalyticsTimerTracker::PREFS_KEY_TRACKEDMINUTES, 1);
    // 660 s is 11 minutes. Minute 1 is already tracked, so points 3, 5 and 10 are due at once.
    eng::Prefs::SetFloat(AnalyticsTimerTracker::PREFS_KEY_LAUNCHTIME, 11 * 60);
    MakeManager();
    Tracker<AnalyticsTimerTracker>();
    // The check falls within the first 60 frames or so, and the rest are enough for three
    // deliveries.
    Frames(75);  // one check, then one delivery a frame
    EXPECT_EQ(backend->Keys(), (std::vector<std::string>{"pl_lifetime_3", "pl_lifetime_5", "pl_lifetime_10"}));
}

// A minimised window is no play: the time stops while the app is in the background, and what
// was counted is stored as it goes (the app may be ended there).
TEST_F(TrackersTest, PlayTimeStopsInTheBackgroundAndIsStoredAsTheAppGoes) {
    MakeManager();
    auto* timer = Tracker<AnalyticsTimerTracker>();
    Frames(10 * 60 + 1);  // the tracker's first frame, then 10 s
    eng::Engine::SetApplicationPaused(true);
    // Read right after the pause call with no frame in between, so the time must be stored inside
    // that call.
    EXPECT_NEAR(eng::Prefs::GetFloat(AnalyticsTimerTracker::PREFS_KEY_LAUNCHTIME), 10.0f, 0.05f);
    Frames(120 * 60);  // two minutes minimised
    EXPECT_NEAR(timer->timeFromFirstLaunch(), 10.0f, 0.05f);
    // Had the two minutes counted, the total would be about 130 s and the first point would have
    // been sent.
    EXPECT_TRUE(backend->Keys().empty());
    eng::Engine::SetApplicationPaused(false);
    Frames(60);
    EXPECT_NEAR(timer->timeFromFirstLaunch(), 11.0f, 0.05f);
}

TEST_F(TrackersTest, PlayTimeWithoutTheManagerIsTriedAgainAndAfterTheLastPointNotCounted) {
    eng::LogCapture log;
    // 61 s is just past the first point, so an event is due at the first check while there is no
    // manager to take it.
    eng::Prefs::SetFloat(AnalyticsTimerTracker::PREFS_KEY_LAUNCHTIME, 61);
    auto* timer = Tracker<AnalyticsTimerTracker>();
    Frames(70);
    EXPECT_EQ(eng::Prefs::GetInt(AnalyticsTimerTracker::PREFS_KEY_TRACKEDMINUTES), 0);  // not sent, not recorded
    MakeManager();
    // More than a second, so that one further check is sure to run. As the failed try recorded
    // nothing, minute 1 is still due.
    Frames(70);
    EXPECT_EQ(backend->Keys(), std::vector<std::string>{"pl_lifetime_1"});
    EXPECT_EQ(timer->trackedMinutes(), 1);

    eng::Engine::Reset();
    Corvane::ServiceLocator::Clear();
    // 180 is the last point, so there is nothing left to time.
    eng::Prefs::SetInt(AnalyticsTimerTracker::PREFS_KEY_TRACKEDMINUTES, 180);
    eng::Prefs::SetFloat(AnalyticsTimerTracker::PREFS_KEY_LAUNCHTIME, 99999);
    timer = Tracker<AnalyticsTimerTracker>();
    Frames(120);
    EXPECT_FALSE(timer->timerEnabled());
    // Zero although 99999 is stored: with the timer off, the stored time is not even loaded.
    EXPECT_EQ(timer->timeFromFirstLaunch(), 0.0f);
}

TEST_F(TrackersTest, ThePlatformNameFollowsTheEnginesPlatform) {
    for (auto [platform, name] : std::vector<std::pair<const char*, const char*>>{
             {"Android", "android"}, {"iOS", "ios"}, {"WebGL", "fb"}, {"Linux", "unknown"}, {"Headless", "unknown"}}) {
        // Changed between calls, so PlatformName has to look the platform up each time and may not
        // remember an earlier answer.
        eng::Platform::services().device.platform = platform;
        EXPECT_EQ(PlatformTracker::PlatformName(), name) << platform;
    }
}

TEST_F(TrackersTest, ButtonAndSceneTrackersSendTheirNames) {
    MakeManager();
    eng::GameObject* button = eng::GameObject::Create("OnBtnStart");
    auto* b = button->AddComponent<eng::Button>();
    button->AddComponent<ButtonClickTracker>();
    auto* keyed = eng::GameObject::Create("Other");
    auto* kb = keyed->AddComponent<eng::Button>();
    // The key wins over the object's name, so "settings" is sent and not "Other". The first button
    // has no key and sends its object name.
    keyed->AddComponent<ButtonClickTracker>()->ButtonNameKey = "settings";
    eng::GameObject::Create("Plain")->AddComponent<ButtonClickTracker>();  // no button: nothing
    // The tracker has to survive the load in order to report the new scene.
    Tracker<SceneTracker>()->gameObject()->DontDestroyOnLoad();
    eng::SceneManager::Register("Next", [] {});
    // Gives the trackers a frame to attach to their buttons before the clicks.
    Frames(1);
    b->Click();
    kb->Click();
    eng::SceneManager::LoadScene("Next");
    // Covers the scene load and three queued events, which are delivered one a frame.
    Frames(5);
    ASSERT_EQ(backend->Keys(), (std::vector<std::string>{"pl_btn_click", "pl_btn_click", "pl_scene_changed"}));
    // Fails with an exception if the entry is missing or is not text, so a number under this key
    // would not pass unnoticed.
    auto content = [&](size_t i) { return std::get<std::string>(backend->calls[i].params->at("pr_content_id")); };
    EXPECT_EQ(content(0), "OnBtnStart");
    EXPECT_EQ(content(1), "settings");
    EXPECT_EQ(content(2), "Next");
}

}  // namespace
