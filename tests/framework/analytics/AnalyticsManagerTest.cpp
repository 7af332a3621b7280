/*
 * Checks that AnalyticsManager passes calls to the backends configured for the current platform,
 * with one queue per backend. Make fills in a manager while its object is inactive, then activates
 * it; calls made before the first frame wait in the queues. A ready backend then receives one call
 * per frame, and tests step time with Frames and compare what RecordingSystem noted. Other tests
 * cover what alters that path: masks, failures, a full queue, quitting or pausing, and a recorder
 * that writes the calls to a file.
 */
#include "framework/analytics/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "framework/analytics/LocalAnalyticsSystem.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordingSystem.h"

namespace {

using namespace Corvane::Analytics;
using testing_support::RecordingSystem;

class AnalyticsManagerTest : public testing_support::FrameworkTest {
protected:
    AnalyticsManager* manager = nullptr;
    int initActions = 0;

    template <class... Systems>
    void Make(Systems*... systems) {
        eng::GameObject* go = eng::GameObject::Create("Analytics");
        // The component is filled in while its object is inactive and switched on last, so
        // activation finds the platform lists and ready actions in place.
        go->SetActive(false);
        manager = go->AddComponent<AnalyticsManager>();
        // An entry for another platform comes first, so a manager that took the first entry
        // instead of matching the name would deliver nothing.
        manager->PlatformConfigs.push_back({"Elsewhere", {}});
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, {eng::Ref<AnalyticsSystem>(systems)...}});
        manager->OnInitActions.push_back([this] { ++initActions; });
        go->SetActive(true);
    }
    RecordingSystem* Backend(const char* name) {
        return eng::GameObject::Create(name)->AddComponent<RecordingSystem>();
    }
};

TEST_F(AnalyticsManagerTest, QueuedCallsArriveInOrderOnePerFrameOnceEachBackendIsReady) {
    auto* fast = Backend("fast");
    auto* slow = Backend("slow");
    slow->readyOnRequest = false;
    Make(fast, slow);
    manager->TutorialStarted();  // before any frame: queued, not lost
    manager->CustomEvent("first", 1, nullptr);
    manager->LevelStarted(3, "normal");
    Frames(1);  // Init: fast reports at once, delivery of its first call this frame
    EXPECT_EQ(initActions, 1);
    Frames(4);
    slow->ReportReady();
    // Five frames have run by now, so the slow backend gets its calls in frames 6, 7 and 8, while
    // the fast one had them in 1, 2 and 3. Neither queue holds up the other.
    uint64_t readyFrame = eng::Time::frameCount();
    Frames(5);
    const std::vector<std::string> expected{"pl_tutorial_started", "first", "pl_level_started"};
    EXPECT_EQ(fast->Keys(), expected);
    EXPECT_EQ(slow->Keys(), expected);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fast->calls[i].frame, 1 + i) << i;
        EXPECT_EQ(slow->calls[i].frame, readyFrame + 1 + i) << i;
    }
    EXPECT_EQ(initActions, 1);  // not again when the slow backend reported
}

// A mask entry blocks events whose names start with it: pl_session_start_ stops _1, _2 and _3, and
// the second entry stops its own name. Of five calls the masked backend gets one, the open one all
// five.
TEST_F(AnalyticsManagerTest, MasksArePrefixesAndPerBackend) {
    auto* masked = Backend("masked");
    masked->EventsMask = {AnalyticsEvents::pl_session_start_, AnalyticsEvents::pl_ads_rewarded_showed};
    auto* open = Backend("open");
    Make(masked, open);
    for (int n = 1; n <= 3; ++n) manager->CustomEvent("pl_session_start_" + std::to_string(n), n, nullptr);
    manager->CustomEvent("pl_ads_rewarded_showed", 0, nullptr);
    manager->CustomEvent("pl_ads_rewarded_complete", 0, nullptr);
    Frames(10);
    EXPECT_EQ(masked->Keys(), std::vector<std::string>{"pl_ads_rewarded_complete"});
    EXPECT_EQ(open->Keys().size(), 5u);
}

// One backend's entries must not reach another's event: each gets its own copy, with the
// caller's entries as they were when the call was made.
TEST_F(AnalyticsManagerTest, EachBackendGetsItsOwnCopyOfTheParameters) {
    auto* a = Backend("a");
    auto* b = Backend("b");
    Make(a, b);
    auto params = std::make_shared<AnalyticsParameters>();
    (*params)["pr_placement"] = std::string("OnGameOver");
    manager->CustomEvent("pl_ads_rewarded_showed", 0, params);
    // Emptied before a frame has run, so delivery can show the entry only if it was copied during
    // CustomEvent.
    params->clear();
    Frames(2);
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(b->calls.size(), 1u);
    ASSERT_TRUE(a->calls[0].params && b->calls[0].params);
    EXPECT_NE(a->calls[0].params.get(), b->calls[0].params.get());
    (*a->calls[0].params)["af_quantity"] = int64_t(0);  // what a backend adds stays its own
    EXPECT_EQ(*b->calls[0].params, (AnalyticsParameters{{"pr_placement", std::string("OnGameOver")}}));
}

// At quit, or as the app goes to the background, the calls still queued for a ready backend
// go out at once: the next frames may never come. A backend that is not ready keeps its queue.
TEST_F(AnalyticsManagerTest, QueuesOfReadyBackendsAreFlushedAtQuitAndInTheBackground) {
    auto* ready = Backend("ready");
    auto* waiting = Backend("waiting");
    waiting->readyOnRequest = false;
    Make(ready, waiting);
    Frames(1);
    manager->CustomEvent("pl_rateus_completed", 5, nullptr);
    manager->CustomEvent("pl_popup_closed", 0, nullptr);
    // No frame runs between the calls and the check, so both deliveries must come from the flush,
    // not from the usual one per frame.
    eng::Engine::Persist();
    EXPECT_EQ(ready->Keys(), (std::vector<std::string>{"pl_rateus_completed", "pl_popup_closed"}));
    EXPECT_EQ(waiting->EventQueue.size(), 2u);

    manager->CustomEvent("pl_btn_click", 0, nullptr);
    manager->CustomEvent("pl_scene_changed", 0, nullptr);
    eng::Engine::SetApplicationPaused(true);
    EXPECT_EQ(ready->Keys().size(), 4u);
    EXPECT_TRUE(ready->EventQueue.empty());
    EXPECT_EQ(waiting->EventQueue.size(), 4u);
}

TEST_F(AnalyticsManagerTest, ResourcesAreDroppedInDevelopmentBuildsOnly) {
    auto* backend = Backend("b");
    Make(backend);
    // The flag changes after the manager is built and again between the halves, so it must be read
    // as the manager runs. The first pair is discarded, not held back for later.
    SetDevelopmentBuild(true);
    manager->ResourceAdd("coins", 5, "", "level", "");
    manager->ResourceRemove("coins", 5, "", "magnet", "");
    Frames(3);
    EXPECT_TRUE(backend->calls.empty());
    SetDevelopmentBuild(false);
    manager->ResourceAdd("coins", 5, "", "level", "");
    manager->ResourceRemove("coins", 2, "", "magnet", "");
    Frames(3);
    EXPECT_EQ(backend->Keys(), (std::vector<std::string>{"pl_resources_add", "pl_resources_remove"}));
}

TEST_F(AnalyticsManagerTest, ThrowingBackendDoesNotStopTheOthersOrTheReadyActions) {
    auto* broken = Backend("broken");
    broken->throwOnInit = true;
    auto* fine = Backend("fine");
    Make(broken, fine);
    manager->TutorialCompleted();
    eng::LogCapture log;
    Frames(2);
    EXPECT_EQ(initActions, 1);
    EXPECT_EQ(fine->Keys(), std::vector<std::string>{"pl_tutorial_completed"});
    EXPECT_GE(log.CountLevel(eng::LogLevel::Error), 1);
    // Retried every 3 s of game time, and still without taking the others down.
    Frames(181);
    // One request at the start and one retry: 183 frames are 3.05 s at 60 a second, past the first
    // three-second mark and short of the second.
    EXPECT_EQ(broken->initRequests, 2);
    manager->TutorialStarted();
    Frames(2);
    EXPECT_EQ(fine->calls.size(), 2u);
}

TEST_F(AnalyticsManagerTest, FailingDeliveryIsCaughtAndTheNextCallFollows) {
    auto* backend = Backend("b");
    Make(backend);
    manager->CustomEvent("one", 0, nullptr);
    manager->CustomEvent("two", 0, nullptr);
    // A call whose delivery throws is lost, not queued again: "one" is used up in the first frame
    // and "two" arrives in the next.
    backend->throwOnDelivery = true;
    Frames(1);
    backend->throwOnDelivery = false;
    Frames(1);
    EXPECT_EQ(backend->Keys(), std::vector<std::string>{"two"});
}

TEST_F(AnalyticsManagerTest, QueueOfABackendThatNeverStartsIsCapped) {
    auto* never = Backend("never");
    never->readyOnRequest = false;
    Make(never);
    manager->MaxQueuedCalls = 10;
    eng::LogCapture log;
    // Fifteen calls against a limit of 10 push out e0 to e4 and leave e5 to e14. The limit was set
    // after Make, so it has to be read as calls are made.
    for (int i = 0; i < 15; ++i) manager->CustomEvent("e" + std::to_string(i), i, nullptr);
    EXPECT_EQ(never->EventQueue.size(), 10u);
    EXPECT_EQ(never->droppedCalls, 5);
    EXPECT_TRUE(log.Contains("(1 dropped so far)"));
    Frames(1);  // Init subscribes to the backend's report
    never->ReportReady();
    Frames(12);
    ASSERT_EQ(never->calls.size(), 10u);
    EXPECT_EQ(never->calls.front().key, "e5");  // the oldest went first
}

TEST_F(AnalyticsManagerTest, NoBackendForThePlatformStillRunsReadyActionsOnce) {
    eng::LogCapture log;
    // Built by hand because Make would add an entry for the current platform. Here the list stays
    // empty, and the call below has no backend to go to.
    eng::GameObject* go = eng::GameObject::Create("Analytics");
    go->SetActive(false);
    manager = go->AddComponent<AnalyticsManager>();
    manager->OnInitActions.push_back([this] { ++initActions; });
    go->SetActive(true);
    manager->TutorialStarted();
    Frames(3);
    EXPECT_EQ(initActions, 1);
    EXPECT_TRUE(log.Contains("not any analytics system setuped for platform : Linux"));
    EXPECT_TRUE(log.Contains("NOT ENABLED"));
}

TEST_F(AnalyticsManagerTest, LocalRecorderWritesOneLinePerDeliveredCall) {
    eng::GameObject* go = eng::GameObject::Create("Recorder");
    auto* recorder = go->AddComponent<LocalAnalyticsSystem>();
    Make(recorder);
    auto params = std::make_shared<AnalyticsParameters>();
    (*params)["pr_step"] = std::string("SaveManager");
    manager->CustomEvent("pl_loading_step", 2, params);
    manager->LevelCompleted(4, "normal", 120);
    Frames(1);
    EXPECT_FALSE(recorder->IsInited);  // ready only a frame or two after it was asked
    // Both calls stay queued until then; the six frames that follow cover the rest of the start
    // and one delivery per frame.
    Frames(6);
    EXPECT_TRUE(recorder->IsInited);
    auto text = eng::DataFolder::Read("sdk/analytics.jsonl");
    ASSERT_TRUE(text.has_value());
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    // For "a\nb\n" start moves through 0, 2 and 4, and the search from 4 ends the loop. Text after
    // the last newline is left out, so an unfinished line would fail the count below.
    for (size_t nl; (nl = text->find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(nlohmann::json::parse(text->substr(start, nl - start)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["backend"], "LocalRecorder");
    EXPECT_EQ(lines[0]["event"], "pl_loading_step");
    EXPECT_EQ(lines[0]["value"], 2.0);
    EXPECT_EQ(lines[0]["params"]["pr_step"], "SaveManager");
    EXPECT_EQ(lines[1]["event"], "pl_level_completed");
    EXPECT_EQ(lines[1]["params"]["pr_level_score"], 120);
}

}  // namespace
