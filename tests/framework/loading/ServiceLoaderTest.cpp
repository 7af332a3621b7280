#include "framework/loading/ServiceLoader.h"

#include <map>

#include "engine/scene/GameObject.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/loading/ServiceLoadingStep.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordingSystem.h"

namespace {

using Corvane::LoadingTemplate;
using Corvane::ServiceLoader;
using Corvane::ServiceLoadingStep;

class ServiceLoaderTest : public testing_support::FrameworkTest {
protected:
    std::map<std::string, uint64_t> created, completed;
    std::vector<eng::Subscription> subs;
    std::vector<std::pair<int, int>> syncEvents;
    int finalRuns = 0;
    uint64_t finalFrame = 0;

    LoadingTemplate StepTemplate(std::string name, bool autoComplete, float limit = 5.0f,
                                 std::function<void(eng::GameObject*, ServiceLoadingStep*)> extra = nullptr) {
        return {name, [this, name, autoComplete, limit, extra](eng::GameObject* parent) {
                    eng::GameObject* go = eng::GameObject::Create(name, parent);
                    go->SetActive(false);
                    auto* step = go->AddComponent<ServiceLoadingStep>();
                    step->autoCompleteEventOnStart = autoComplete;
                    step->InitTimelimit = limit;
                    if (extra) extra(go, step);
                    created[name] = eng::Time::frameCount();
                    subs.push_back(step->OnCompleted.Subscribe([this, name] { completed[name] = eng::Time::frameCount(); }));
                    go->SetActive(true);
                    return go;
                }};
    }
    LoadingTemplate Plain(std::string name) {
        return {name, [this, name](eng::GameObject* parent) {
                    created[name] = eng::Time::frameCount();
                    return eng::GameObject::Create(name, parent);
                }};
    }
    ServiceLoader* MakeLoader(std::vector<LoadingTemplate> sync, std::vector<LoadingTemplate> async = {}) {
        auto* loader = eng::GameObject::Create("Loader")->AddComponent<ServiceLoader>();
        loader->syncLoadingSteps = std::move(sync);
        loader->asyncLoadingSteps = std::move(async);
        loader->finalActions.push_back([this] {
            ++finalRuns;
            finalFrame = eng::Time::frameCount();
        });
        subs.push_back(loader->OnSyncStepLoadingEvent.Subscribe([this](int s, int n) { syncEvents.push_back({s, n}); }));
        return loader;
    }
};

TEST_F(ServiceLoaderTest, StepsRunInOrderEachBeginningTheFrameAfterThePreviousCompleted) {
    MakeLoader({StepTemplate("A", true), StepTemplate("B", true), StepTemplate("C", true)}, {Plain("X"), Plain("Y")});
    Frames(30);
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(created["B"], completed["A"] + 1);
    EXPECT_EQ(created["C"], completed["B"] + 1);
    EXPECT_EQ(syncEvents, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    // Async templates: the first in the call that ends the sync phase, then one per frame.
    EXPECT_EQ(created["X"], completed["C"] + 1);
    EXPECT_EQ(created["Y"], created["X"] + 1);
    EXPECT_EQ(finalRuns, 1);
    EXPECT_EQ(finalFrame, created["Y"] + 1);
}

TEST_F(ServiceLoaderTest, EmptySyncListReportsZeroOfZeroAndGoesStraightOn) {
    MakeLoader({}, {Plain("X")});
    Frames(1);
    EXPECT_EQ(syncEvents, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(created["X"], 1u);
    Frames(1);
    EXPECT_EQ(finalRuns, 1);
}

TEST_F(ServiceLoaderTest, TimeLimitCountsUnscaledTime) {
    eng::Time::setTimeScale(0);  // a frozen game must not stall start-up
    MakeLoader({StepTemplate("Slow", false, 5.0f)});
    Frames(294);  // 4.9 s
    EXPECT_EQ(completed.count("Slow"), 0u);
    Frames(8);  // 5.03 s
    EXPECT_EQ(completed.count("Slow"), 1u);
    Frames(3);
    EXPECT_EQ(finalRuns, 1);
}

TEST_F(ServiceLoaderTest, StepWithoutLimitWaitsForCompleteStepAndAdvancesOnce) {
    ServiceLoadingStep* step = nullptr;
    MakeLoader({StepTemplate("Manual", false, 0, [&](eng::GameObject*, ServiceLoadingStep* s) { step = s; }),
                StepTemplate("Next", true)});
    Frames(600);
    EXPECT_EQ(finalRuns, 0);
    EXPECT_EQ(created.count("Next"), 0u);
    step->CompleteStep("done");
    step->CompleteStep("again");
    Frames(5);
    EXPECT_EQ(finalRuns, 1);
    EXPECT_EQ(syncEvents.size(), 3u);  // (0,2), (1,2), (2,2): the double completion advanced once
}

TEST_F(ServiceLoaderTest, TemplateWithoutStepDoesNotStallStartUp) {
    eng::LogCapture log;
    MakeLoader({Plain("NoStep"), StepTemplate("After", true)});
    Frames(10);
    EXPECT_EQ(finalRuns, 1);
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
}

TEST_F(ServiceLoaderTest, LoadingAnalyticsStartWithTheStepThatBringsAnalytics) {
    using namespace Corvane::Analytics;
    testing_support::RecordingSystem* backend = nullptr;
    auto analyticsStep = StepTemplate("Analytics", false, 5.0f, [&](eng::GameObject* go, ServiceLoadingStep* step) {
        backend = go->AddComponent<testing_support::RecordingSystem>();
        auto* manager = go->AddComponent<AnalyticsManager>();
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, {backend}});
        manager->OnInitActions.push_back([step] { step->CompleteStep("ready"); });
        go->AddComponent<Corvane::ServiceInterfaceBinder<IAnalyticsManager>>(manager);
    });
    MakeLoader({StepTemplate("Before", true), analyticsStep, StepTemplate("After", true)});
    Frames(40);
    // The ready action, not the 5 s limit, completed the analytics step.
    EXPECT_LE(completed["Analytics"], created["Analytics"] + 2);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->Keys(),
              (std::vector<std::string>{"pl_loading_start", "pl_loading_step", "pl_loading_step", "pl_loading_end"}));
    ASSERT_EQ(backend->calls.size(), 4u);
    EXPECT_EQ(backend->calls[1].value, 1);
    EXPECT_EQ(std::get<std::string>(backend->calls[1].params->at("pr_step")), "Analytics");
    EXPECT_EQ(backend->calls[2].value, 2);
    EXPECT_EQ(std::get<std::string>(backend->calls[2].params->at("pr_step")), "After");
    EXPECT_EQ(backend->calls[3].params, nullptr);
    for (size_t i = 1; i < backend->calls.size(); ++i)
        EXPECT_EQ(backend->calls[i].frame, backend->calls[i - 1].frame + 1) << "one delivery per frame, call " << i;
}

}  // namespace
