#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"
#include "framework/remote/FirebaseRemoteConfigManager.h"

namespace Corvane::FirebaseSDK {

// Turns one remote whole number into an analytics event (RemoteVarName -> AnalyticsEvent with
// that value), once the remote values are known and again whenever they change. A value that
// is not a whole number sends nothing.
class FirebaseRemoteAnalyticsTracker : public eng::Component {
public:
    static constexpr float kAnalyticsRetryDelay = 3.0f;

    std::string RemoteVarName;
    std::string AnalyticsEvent;

    bool wasInited() const { return _wasInited; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "FirebaseRemoteAnalyticsTracker"; }

private:
    void TryInit();
    void SetVars();

    ServiceRef<FirebaseRemoteConfigManager> _remoteConfigManager;
    bool _wasInited = false;
    bool triedOnce_ = false;
    eng::Subscription updated_;
};

}  // namespace Corvane::FirebaseSDK
