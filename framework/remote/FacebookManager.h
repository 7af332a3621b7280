#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "sdk/facebook/FacebookLoginStandIn.h"

namespace Corvane::Facebook {

// The social login: starts the service, logs the player back in when they were logged in
// before ("FB_logined" = 1), and offers login with read permissions and logout. A login result
// counts only when it answers the request in flight; a late or repeated answer is ignored.
class FacebookManager : public eng::Component {
public:
    static constexpr const char* KEY_LOGINED = "FB_logined";

    std::vector<std::function<void()>> InitCompletedActions;  // on every readiness report
    eng::Event<> InitCompletedEvent, LoginEvent, LogoutEvent, LoginErrorEvent;
    // The service; made from LoginStandIn::StartSettings when left empty.
    std::shared_ptr<sdk::facebook::LoginStandIn> service;

    bool LoginCompleted() const { return loginCompleted_; }
    bool LoginProcessed() const { return loginProcessed_; }  // a login started and not failed

    void Login();
    // Also clears the login flags, so that a new login in the same session goes through.
    void Logout();
    // The service's answer to a login request (its callback, on the main thread).
    void OnLoginResult(const sdk::facebook::LoginResult& result);

    void Awake() override;
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "FacebookManager"; }

private:
    void OnSDKInit();
    void ReportReady();

    bool loginCompleted_ = false;
    bool loginProcessed_ = false;
    uint64_t requestInFlight_ = 0;
};

}  // namespace Corvane::Facebook
