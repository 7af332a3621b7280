/*
 * Checks that a remote config value which is a whole number is sent once as the value of an
 * analytics event, and that other text sends nothing. Run builds a fresh world for each value: the
 * remote service first, then the tracker, then the analytics manager at a chosen second. It plays
 * ten seconds and returns the recording backend, whose calls the test inspects.
 */
#include "framework/analytics/FirebaseRemoteAnalyticsTracker.h"

#include "engine/scene/GameObject.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/remote/FirebaseDependencies.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordingSystem.h"

namespace {

using namespace Corvane::FirebaseSDK;

class RemoteTrackerTest : public testing_support::FrameworkTest {
protected:
    // Run leaves the process-wide dependency status at Available, so it is put back for the tests
    // that follow.
    void TearDown() override {
        FirebaseDependencies::Reset();
        FrameworkTest::TearDown();
    }
    // The remote services with `value` under "ab_group", the analytics with one recording backend.
    testing_support::RecordingSystem* Run(const std::string& value, float analyticsAfter) {
        // Clears the world of the previous Run, so a backend returned earlier must not be used
        // after this point.
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        FirebaseDependencies::Status = DependencyStatus::Available;
        eng::GameObject* remote = eng::GameObject::Create("Remote");
        remote->SetActive(false);
        auto* m = remote->AddComponent<FirebaseRemoteConfigManager>();
        // Replaced while the object is inactive, so the manager already has this service when it
        // starts.
        m->service = std::make_shared<sdk::firebase::RemoteConfigStandIn>(
            sdk::firebase::RemoteConfigStandIn::Settings{"", false, {{"ab_group", value}}});
        m->waitForFetch = true;
        Corvane::ServiceLocator::Bind(m);
        remote->SetActive(true);
        Frames(1);
        auto* tracker = eng::GameObject::Create("Tracker")->AddComponent<FirebaseRemoteAnalyticsTracker>();
        // Set before the next frame runs, so the tracker has both names by its first frame.
        tracker->RemoteVarName = "ab_group";
        tracker->AnalyticsEvent = "ab_group_event";
        auto* backend = eng::GameObject::Create("Backend")->AddComponent<testing_support::RecordingSystem>();
        // 600 frames are 10 s, long enough for several of the 3 s retries; a second event sent by
        // one of them would be recorded too.
        for (int frame = 0; frame < 10 * 60; ++frame) {
            // A delay of 2.0 gives frame 120, and 0 gives the first pass, before any frame of this
            // loop. A delay of 10 s or more would leave the analytics out altogether.
            if (frame == int(analyticsAfter * 60)) {
                eng::GameObject* go = eng::GameObject::Create("Analytics");
                go->SetActive(false);
                auto* analytics = go->AddComponent<Corvane::Analytics::AnalyticsManager>();
                analytics->PlatformConfigs.push_back({eng::Platform::device().platform, {eng::Ref<Corvane::Analytics::AnalyticsSystem>(backend)}});
                Corvane::ServiceLocator::Bind<Corvane::Analytics::IAnalyticsManager>(analytics);
                go->SetActive(true);
            }
            Frames(1);
        }
        return backend;
    }
};

TEST_F(RemoteTrackerTest, AWholeNumberBecomesOneEventOnceAnalyticsIsThere) {
    struct Case {
        const char* value;
        float analyticsAfter;
        bool sent;
        double sentValue;
    };
    // Spaces around the number are accepted. 1.5 is refused rather than cut to 1, and 99999999999
    // is refused because it does not fit in 32 bits, where the largest int is 2147483647.
    const Case cases[] = {
        {"12", 0, true, 12}, {" -3 ", 0, true, -3}, {"12", 2.0f, true, 12},  // found by the 3 s retry
        {"1.5", 0, false, 0}, {"twelve", 0, false, 0}, {"", 0, false, 0}, {"99999999999", 0, false, 0},
    };
    for (const Case& c : cases) {
        auto* backend = Run(c.value, c.analyticsAfter);
        std::string what = std::string("'") + c.value + "' analytics after " + std::to_string(c.analyticsAfter);
        // Asserts exactly one call, which rules out repeats and keeps calls[0] from being read on
        // an empty list.
        ASSERT_EQ(backend->calls.size(), c.sent ? 1u : 0u) << what;
        if (c.sent) {
            EXPECT_EQ(backend->calls[0].key, "ab_group_event") << what;
            EXPECT_EQ(backend->calls[0].value, c.sentValue) << what;
        }
    }
}

}  // namespace
