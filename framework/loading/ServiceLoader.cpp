/*
 * Instantiates the start-up templates in list order, driven by two step indices and two ready
 * flags that Start, Update and the step methods share. Start runs the first synchronous step, and
 * each completion either raises a flag for Update to act on or, under forceLoading, calls straight
 * into the next step. When the synchronous list is used up the asynchronous one begins. After its
 * last template come the completed event, the final actions and the end event, in that order.
 */
#include "framework/loading/ServiceLoader.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/loading/ServiceLoadingStep.h"

namespace Corvane {

using Analytics::AnalyticsEvents;
using Analytics::AnalyticsProperties;

namespace {
// Gives the shortest text that reads back as the same float, so 0.1f is logged as "0.1" and not as
// "0.100000001".
std::string FloatText(float f) {
    char buf[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
    // This C++ library has no to_chars for floats: the fewest digits that read back the same.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits identify any finite float, so the last round is exact even if no
        // shorter one was.
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
#else
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns.
    return std::string(buf, r.ptr);
#endif
}
}  // namespace

LoadingTemplate LoadingTemplate::FromResource(const std::string& path) {
    // The lambda keeps its own copy of the path, because the template outlives the argument.
    return {path, [path](eng::GameObject* parent) {
                eng::GameObject* o = eng::Resources::Instantiate(path);
                if (o) o->SetParent(parent);
                return o;
            }};
}

// Counts up to now while loading runs and stays at the stop time afterwards. Fractions of a
// millisecond are dropped: 1234.9 ms gives 1.234.
float ServiceLoader::ElapsedSeconds() const {
    auto end = stopwatchRunning_ ? std::chrono::steady_clock::now() : stopped_;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - started_).count();
    return float(ms) / 1000.0f;
}

void ServiceLoader::Start() {
    eng::Log::Info("ServiceLoader: Start");
    started_ = std::chrono::steady_clock::now();
    stopwatchRunning_ = true;
    // NextSyncLoadingStep increments before it reads the list, so -1 makes the first step 0.
    syncLoadingStep = -1;
    NextSyncLoadingStep();
}

void ServiceLoader::Update() {
    if (forceLoading) return;
    // Only a template readied on an earlier frame is created now: one per frame.
    bool asyncWasReady = asyncLoadingStepReady;
    if (syncLoadingStepReady) {
        // Cleared before the call, because a step that is already complete raises the flag again
        // inside it; clearing afterwards would lose that and stall the loading.
        syncLoadingStepReady = false;
        NextSyncLoadingStep();
    }
    if (!forceLoading && asyncWasReady && asyncLoadingStepReady) {
        asyncLoadingStepReady = false;
        NextAsyncLoadingStep();
    }
}

void ServiceLoader::NextSyncLoadingStep() {
    ++syncLoadingStep;
    int n = int(syncLoadingSteps.size());
    // Also raised with step equal to n, which tells listeners that the phase is over: two steps
    // give (0, 2), (1, 2) and (2, 2).
    OnSyncStepLoadingEvent.Invoke(syncLoadingStep, n);
    if (syncLoadingStep >= n) {
        eng::Log::Info("ServiceLoader: SyncLoadingSteps completed");
        asyncLoadingStep = -1;
        NextAsyncLoadingStep();
        return;
    }
    const LoadingTemplate& tmpl = syncLoadingSteps[size_t(syncLoadingStep)];
    eng::Log::Info("ServiceLoader: NextSyncLoadingStep: " + std::to_string(syncLoadingStep) + " on " +
                   FloatText(ElapsedSeconds()) + " " + tmpl.name);
    // tmpl refers into the list and build runs outside code, so what is needed after the build is
    // copied first.
    int index = syncLoadingStep;
    std::string name = tmpl.name;
    eng::GameObject* obj = tmpl.build ? tmpl.build(gameObject()) : nullptr;
    ServiceLoadingStep* step = obj ? obj->GetComponent<ServiceLoadingStep>() : nullptr;
    bool alreadyDone = !step || step->IsCompleted();
    if (alreadyDone) {
        // A template without a step (or one already done) must not stall start-up.
        if (!step) eng::Log::Error("ServiceLoader: " + name + " has no ServiceLoadingStep; continuing");
        stepSub_.Reset();
    } else {
        // Subscribed only while the step is incomplete, since a completed step never raises its
        // event again.
        stepSub_ = step->OnCompleted.Subscribe([this] { SyncStepCompleted(); });
    }

    // Looked up after each build, because a step just built may be the one that provides
    // analytics. The start event goes out with the first step that finds it.
    _analyticsManager = ServiceLocator::GetRef<Analytics::IAnalyticsManager>(true);
    if (Analytics::IAnalyticsManager* analytics = _analyticsManager.get()) {
        if (!_loadingStartTracked) {
            analytics->CustomEvent(std::string(Name(AnalyticsEvents::pl_loading_start)), 0, nullptr);
            _loadingStartTracked = true;
        }
        auto params = std::make_shared<Analytics::AnalyticsParameters>();
        (*params)[std::string(Name(AnalyticsProperties::pr_step))] = name;
        analytics->CustomEvent(std::string(Name(AnalyticsEvents::pl_loading_step)), index, params);
    }
    // Comes last because under forceLoading it runs the next step at once, and this step's event
    // must be sent before that one's.
    if (alreadyDone) SyncStepCompleted();
}

void ServiceLoader::SyncStepCompleted() {
    if (forceLoading)
        NextSyncLoadingStep();
    else
        syncLoadingStepReady = true;
}

void ServiceLoader::NextAsyncLoadingStep() {
    ++asyncLoadingStep;
    int n = int(asyncLoadingSteps.size());
    OnAsyncStepLoadingEvent.Invoke(asyncLoadingStep, n);
    if (asyncLoadingStep < n) {
        const LoadingTemplate& tmpl = asyncLoadingSteps[size_t(asyncLoadingStep)];
        eng::Log::Info("ServiceLoader: Loading: " + std::to_string(asyncLoadingStep) + " on " +
                       FloatText(ElapsedSeconds()) + " " + tmpl.name);
        // The built object is not waited for; the next template follows whether or not this one
        // has finished its own set-up.
        if (tmpl.build) tmpl.build(gameObject());
        if (forceLoading)
            NextAsyncLoadingStep();
        else
            asyncLoadingStepReady = true;
        return;
    }
    eng::Log::Info("ServiceLoader: finalActions");
    OnLoadingCompletedEvent.Invoke();
    stopped_ = std::chrono::steady_clock::now();
    stopwatchRunning_ = false;
    // Set after the completed event but before the actions, so an action that asks finished() gets
    // true.
    finished_ = true;
    auto actions = finalActions;  // an action may change the list
    for (auto& a : actions)
        if (a) a();
    if (auto* analytics = _analyticsManager.get())
        analytics->CustomEvent(std::string(Name(AnalyticsEvents::pl_loading_end)), 0, nullptr);
}

}  // namespace Corvane
