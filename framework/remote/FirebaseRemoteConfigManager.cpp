/*
 * Fetches remote values in the background and serves them as text. Start leads to
 * LoadRemoteConfig, which checks for the services again and again until StartFetch can run. The
 * worker's completion only activates the values and sets atomic flags in Shared. Update consumes
 * those flags on the main thread, raising ConfigUpdatedEvent before it runs OnInitActions.
 */
#include "framework/remote/FirebaseRemoteConfigManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "framework/remote/FirebaseDependencies.h"

namespace Corvane::FirebaseSDK {

void FirebaseRemoteConfigManager::Awake() {
    pauseSub_ = eng::Engine::applicationPause().Subscribe([this](bool paused) { OnApplicationPause(paused); });
    // A service assigned before Awake is kept, and the default settings are then not read.
    if (service) return;
    sdk::firebase::RemoteConfigStandIn::Settings settings = sdk::firebase::RemoteConfigStandIn::StartSettings();
    if (settings.path.empty()) settings.path = eng::DataFolder::PathOf("remote_config.json");
    service = std::make_shared<sdk::firebase::RemoteConfigStandIn>(std::move(settings));
}

void FirebaseRemoteConfigManager::Start() {
    eng::Log::Info("FirebaseRemoteConfigManager Start");
    LoadRemoteConfig();
}

// The first call and five repeats make six checks: counters 0 to 4 each schedule another, and at 5
// it gives up with the warning.
void FirebaseRemoteConfigManager::LoadRemoteConfig() {
    _loadStarted = true;
    if (FirebaseDependencies::Available()) {
        StartFetch(true);
    } else if (_tryLoadCounter <= kMaxRetries - 1) {
        Invoke("LoadRemoteConfig", kRetryDelay, [this] { LoadRemoteConfig(); }, true);
        ++_tryLoadCounter;
    } else {
        eng::Log::Warning("FirebaseRemoteConfigManager: the remote services did not become available; no remote values this session");
    }
}

void FirebaseRemoteConfigManager::StartFetch(bool first) {
    if (!service) return;
    std::shared_ptr<Shared> shared = shared_;
    // The service outlives its worker (its destructor waits for it), so a plain pointer will do;
    // a shared one could make the worker the last owner, joining itself.
    sdk::firebase::RemoteConfigStandIn* svc = service.get();
    // Counted before the fetch begins, since the completion may run on the worker at any moment
    // after.
    ++shared->inFlight;
    // Runs on the worker thread: activation is the service's own, the rest is flags.
    service->Fetch([shared, svc, first](bool) {
        if (svc->Activate()) shared->activated = true;
        if (first) shared->isFetched = true;
        // Lowered last, so a count of zero means the flags of that fetch are already set.
        --shared->inFlight;
    });
}

void FirebaseRemoteConfigManager::Update() {
    if (waitForFetch && shared_->inFlight.load() > 0 && service) service->WaitIdle();
    if (service)
        if (std::string problem = service->TakeProblems(); !problem.empty())
            eng::Log::Warning("FirebaseRemoteConfigManager: the fetch brought nothing new: " + problem);
    // Read before `activated`, which the worker sets first: when the first fetch shows as ended
    // here, its new values show too, and listeners hear of them before the init actions run.
    bool first = shared_->isFetched.exchange(false);
    if (first) eng::Log::Info("FirebaseRemoteConfigManager LoadComplete");
    if (shared_->activated.exchange(false)) ConfigUpdatedEvent.Invoke();
    if (first)
        for (auto& action : OnInitActions)
            if (action) action();
}

std::string FirebaseRemoteConfigManager::GetValue(const std::string& key) const {
    if (!FirebaseDependencies::Available() || !service) return {};
    return service->GetValue(key);
}

void FirebaseRemoteConfigManager::UpdateRemoteConfig() {
    // After LoadError no further fetch is started from here, resume included.
    if (_loadError || !FirebaseDependencies::Available()) return;
    StartFetch(false);
}

void FirebaseRemoteConfigManager::LoadError() {
    eng::Log::Info("FirebaseRemoteConfigManager LoadError");
    eng::Log::Warning("FirebaseRemoteConfigManager failed to load. Play servises is not avaliable");
    _loadError = true;
    for (auto& action : OnInitActions)
        if (action) action();
}

void FirebaseRemoteConfigManager::OnApplicationPause(bool paused) {
    if (!paused && UpdateOnPause) UpdateRemoteConfig();
}

void FirebaseRemoteConfigManager::OnDestroy() {
    // A running completion uses the service through a plain pointer, so destruction blocks until
    // the worker is idle.
    if (service) service->WaitIdle();
}

}  // namespace Corvane::FirebaseSDK
