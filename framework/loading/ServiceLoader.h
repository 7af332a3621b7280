#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace eng {
class GameObject;
}

namespace Corvane {

namespace Analytics {
class IAnalyticsManager;
}

// Something the loader can instantiate under itself: a name (logged and sent as the step name)
// and a function that builds the object as a child of the given parent.
struct LoadingTemplate {
    std::string name;
    std::function<eng::GameObject*(eng::GameObject* parent)> build;

    // A template registered with eng::Resources under `path`.
    static LoadingTemplate FromResource(const std::string& path);
};

// Brings the services into being at start-up. Synchronous steps are instantiated one at a
// time, each awaited until its ServiceLoadingStep completes (the next begins on the following
// frame unless forceLoading); then the asynchronous templates are created one per frame; then
// the final actions run once.
class ServiceLoader : public eng::Component {
public:
    bool forceLoading = false;
    std::vector<LoadingTemplate> syncLoadingSteps;
    std::vector<LoadingTemplate> asyncLoadingSteps;
    std::vector<std::function<void()>> finalActions;

    eng::Event<int, int> OnSyncStepLoadingEvent;   // (step, maxstep)
    eng::Event<int, int> OnAsyncStepLoadingEvent;  // (step, maxstep)
    eng::Event<> OnLoadingCompletedEvent;

    bool finished() const { return finished_; }

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "ServiceLoader"; }

private:
    void NextSyncLoadingStep();
    void SyncStepCompleted();
    void NextAsyncLoadingStep();
    float ElapsedSeconds() const;

    ServiceRef<Analytics::IAnalyticsManager> _analyticsManager;
    int syncLoadingStep = -1;
    bool syncLoadingStepReady = false;
    int asyncLoadingStep = -1;
    bool asyncLoadingStepReady = false;
    bool _loadingStartTracked = false;
    bool finished_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point stopped_;
    bool stopwatchRunning_ = false;
    eng::Subscription stepSub_;
};

}  // namespace Corvane
