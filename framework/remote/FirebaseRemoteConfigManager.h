#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "sdk/firebase/FirebaseRemoteConfigStandIn.h"

namespace Corvane::FirebaseSDK {

// Fetches and activates the remote values once at start (and again on resume when asked), and
// answers GetValue with the active value as text. The fetch completes on a worker thread, which
// only sets a flag; the main thread sees it on its next frame and runs the rest there.
class FirebaseRemoteConfigManager : public eng::Component {
public:
    static constexpr float kRetryDelay = 1.0f;  // seconds between checks for the services
    static constexpr int kMaxRetries = 5;

    eng::Event<> ConfigUpdatedEvent;  // raised on the main thread after values were activated
    bool UpdateOnPause = false;
    std::vector<std::function<void()>> OnInitActions;  // once the first fetch attempt has ended
    // The service; made from RemoteConfigStandIn::StartSettings when left empty.
    std::shared_ptr<sdk::firebase::RemoteConfigStandIn> service;
    // Headless runs wait for a fetch at the next frame, so every run consumes it at the same step.
    bool waitForFetch = false;

    std::string GetValue(const std::string& key) const;
    void UpdateRemoteConfig();
    void LoadError();
    // Back from the background (paused false) with UpdateOnPause: fetch again.
    void OnApplicationPause(bool paused);

    bool loadStarted() const { return _loadStarted; }
    int tryLoadCounter() const { return _tryLoadCounter; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "FirebaseRemoteConfigManager"; }

private:
    void LoadRemoteConfig();
    void StartFetch(bool first);

    eng::Subscription pauseSub_;
    bool _loadError = false;
    bool _loadStarted = false;
    int _tryLoadCounter = 0;
    // Shared with the worker's completion, which may outlive this component by a moment.
    struct Shared {
        std::atomic<bool> isFetched{false};    // the first fetch ended
        std::atomic<bool> activated{false};    // some fetch brought values
        std::atomic<int> inFlight{0};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace Corvane::FirebaseSDK
