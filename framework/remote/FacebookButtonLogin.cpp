/*
 * Two buttons that show or hide themselves by the manager's login state. They share the service
 * lookup, the click hook and the event subscriptions; the logout button replaces only the
 * visibility test and the click.
 */
#include "framework/remote/FacebookButtonLogin.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Facebook {

void FacebookButtonLogin::Awake() {
    _facebookManager = ServiceRef<FacebookManager>(ServiceLocator::Get<FacebookManager>());
    _networkManager = ServiceRef<Network::NetworkManager>(ServiceLocator::Get<Network::NetworkManager>());
}

void FacebookButtonLogin::Start() {
    ButtonClickListener::Start();
    UpdateVisibility();
    if (FacebookManager* m = _facebookManager.get()) {
        onLogin_ = m->LoginEvent.Subscribe([this] { UpdateVisibility(); });
        onLogout_ = m->LogoutEvent.Subscribe([this] { UpdateVisibility(); });
        onError_ = m->LoginErrorEvent.Subscribe([this] { UpdateVisibility(); });
    }
}

// The callbacks capture a bare this, so they must end with the component. Hiding the object leaves
// them subscribed, which lets a hidden button hear the event that shows it again.
void FacebookButtonLogin::OnDestroy() {
    onLogin_.Reset();
    onLogout_.Reset();
    onError_.Reset();
}

bool FacebookButtonLogin::Visible() const {
    FacebookManager* m = _facebookManager.get();
    // A failed or cancelled login clears LoginProcessed before LoginErrorEvent, so the check made
    // on that event finds the button due again.
    return m && !m->LoginCompleted() && !m->LoginProcessed();
}

void FacebookButtonLogin::UpdateVisibility() {
    bool show = Visible();
    if (gameObject()->activeSelf() != show) gameObject()->SetActive(show);
}

void FacebookButtonLogin::OnButtonClick() {
    eng::Log::Info("FacebookButtonLogin.Click");
    Network::NetworkManager* net = _networkManager.get();
    // With no network manager the click does nothing, as when the check fails.
    if (net && net->CheckNetworkConnection(true))
        if (FacebookManager* m = _facebookManager.get()) m->Login();
}

bool FacebookButtonLogout::Visible() const {
    FacebookManager* m = _facebookManager.get();
    return m && m->LoginCompleted() && eng::Platform::device().platform != eng::PlatformName::Web;
}

void FacebookButtonLogout::OnButtonClick() {
    eng::Log::Info("FacebookButtonLogout.Click");
    Network::NetworkManager* net = _networkManager.get();
    if (net && net->CheckNetworkConnection(true))
        if (FacebookManager* m = _facebookManager.get()) m->Logout();
}

}  // namespace Corvane::Facebook
