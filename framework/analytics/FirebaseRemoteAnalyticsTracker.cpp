/*
 * Reads one remote value and reports it as a custom event. Start makes the first attempt and
 * Update repeats it each frame until the config manager is found; TryInit then sends the current
 * value and subscribes to later changes. SetVars does the sending and asks again on a timer while
 * the analytics service is absent.
 */
#include "framework/analytics/FirebaseRemoteAnalyticsTracker.h"

#include <cstdint>

#include "framework/analytics/IAnalyticsManager.h"
#include "framework/remote/FirebaseRemoteComponent.h"

namespace Corvane::FirebaseSDK {

void FirebaseRemoteAnalyticsTracker::Start() {
    _remoteConfigManager = ServiceRef<FirebaseRemoteConfigManager>(ServiceLocator::Get<FirebaseRemoteConfigManager>());
    triedOnce_ = true;
    TryInit();
}

void FirebaseRemoteAnalyticsTracker::Update() {
    if (_wasInited || !triedOnce_) return;
    if (!_remoteConfigManager)
        _remoteConfigManager = ServiceRef<FirebaseRemoteConfigManager>(ServiceLocator::Get<FirebaseRemoteConfigManager>(true));
    TryInit();
}

void FirebaseRemoteAnalyticsTracker::TryInit() {
    FirebaseRemoteConfigManager* m = _remoteConfigManager.get();
    if (!m || _wasInited) return;
    _wasInited = true;
    SetVars();
    // Subscribed after the direct call, which reports the value already there without waiting for
    // a change.
    updated_ = m->ConfigUpdatedEvent.Subscribe([this] { SetVars(); });
}

void FirebaseRemoteAnalyticsTracker::SetVars() {
    FirebaseRemoteConfigManager* m = _remoteConfigManager.get();
    if (!m) return;
    std::string text = m->GetValue(RemoteVarName);
    if (text.empty()) return;
    std::optional<eng::FieldValue> v = FirebaseRemoteComponent::FromText(text, eng::FieldValue{int64_t(0)});
    if (!v) return;
    int64_t n = std::get<int64_t>(*v);
    // For example, 2147483648 is one above the limit and sends nothing.
    if (n < INT32_MIN || n > INT32_MAX) return;  // the event's value is 32 bits
    auto* analytics = ServiceLocator::Get<Analytics::IAnalyticsManager>();
    if (!analytics) {
        // The analytics service may come up later: ask again until it does.
        Invoke("SetVars", kAnalyticsRetryDelay, [this] { SetVars(); }, true);
        return;
    }
    analytics->CustomEvent(AnalyticsEvent, int32_t(n), nullptr);
}

// The callback captures this, so it is dropped with the component.
void FirebaseRemoteAnalyticsTracker::OnDestroy() { updated_.Reset(); }

}  // namespace Corvane::FirebaseSDK
