#include "framework/remote/FacebookManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

namespace Corvane::Facebook {

void FacebookManager::Awake() {
    if (!service) service = std::make_shared<sdk::facebook::LoginStandIn>(sdk::facebook::LoginStandIn::StartSettings());
}

void FacebookManager::Start() {
    eng::Log::Info("FacebookManager:Start");
    if (service->IsInitialized()) OnSDKInit();
    else service->Init([this] { OnSDKInit(); });
}

// The service calls back only from Tick, so every callback runs here, on the main thread.
void FacebookManager::Update() { service->Tick(); }

void FacebookManager::OnSDKInit() {
    eng::Log::Info("FacebookManager:OnSDKInit");
    if (eng::Prefs::GetInt(KEY_LOGINED, 0) == 1) {
        eng::Log::Info("FacebookManager: AutoLogin");
        if (!service->IsLoggedIn()) {
            Login();  // the session has expired: readiness comes with the login's result
            return;
        }
        eng::Log::Info("FacebookManager update acesstoken");
        service->RefreshCurrentAccessToken();
        loginCompleted_ = true;
    } else {
        eng::Log::Info("FacebookManager: User not loggined yet");
    }
    ReportReady();
}

void FacebookManager::ReportReady() {
    InitCompletedEvent.Invoke();
    for (auto& action : InitCompletedActions)
        if (action) action();
}

void FacebookManager::Login() {
    eng::Log::Info("FacebookManager: Login");
    if (loginCompleted_) {
        eng::Log::Info("FacebookManager:Already logined!");
        ReportReady();
        return;
    }
    eng::Log::Info("FacebookManager:StartLogin");
    loginProcessed_ = true;
    // Set before the call: a service may answer from inside it.
    uint64_t expected = service->LogInWithReadPermissions(
        {"public_profile", "user_friends"}, [ref = eng::Ref<FacebookManager>(this)](const sdk::facebook::LoginResult& r) {
            if (FacebookManager* m = ref.get()) m->OnLoginResult(r);
        });
    requestInFlight_ = expected;
}

void FacebookManager::OnLoginResult(const sdk::facebook::LoginResult& result) {
    if (result.request == 0 || result.request != requestInFlight_) {
        eng::Log::Warning("FacebookManager: a login answer for no request in flight is ignored");
        return;
    }
    requestInFlight_ = 0;
    if (!result.error.empty() || result.cancelled) {
        eng::Log::Info(result.cancelled ? "FacebookManager: login cancelled" : "FacebookManager: login error");
        // No login is under way any more: the login button must offer it again, also after the
        // title was left and entered again.
        loginProcessed_ = false;
        LoginErrorEvent.Invoke();
    } else {
        eng::Log::Info("FacebookManager: login succeeded");
        eng::Prefs::SetInt(KEY_LOGINED, 1);
        loginCompleted_ = true;
        LoginEvent.Invoke();
    }
    ReportReady();
}

void FacebookManager::Logout() {
    if (!service->IsLoggedIn()) return;
    service->LogOut();
    eng::Prefs::SetInt(KEY_LOGINED, 0);
    loginCompleted_ = false;
    loginProcessed_ = false;
    requestInFlight_ = 0;
    eng::Log::Info("FacebookManager: logged out");
    LogoutEvent.Invoke();
}

}  // namespace Corvane::Facebook
