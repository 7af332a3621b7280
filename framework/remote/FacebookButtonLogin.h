#pragma once
#include "engine/core/Event.h"
#include "framework/core/ServiceLocator.h"
#include "framework/remote/ButtonClickListener.h"
#include "framework/remote/FacebookManager.h"
#include "framework/remote/NetworkManager.h"

namespace Corvane::Facebook {

// Shown while the player is not logged in and no login was started; a click checks the
// network, then logs in.
class FacebookButtonLogin : public UIGeneric::ButtonClickListener {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnButtonClick() override;
    const char* TypeName() const override { return "FacebookButtonLogin"; }

protected:
    virtual bool Visible() const;
    void UpdateVisibility();

    ServiceRef<FacebookManager> _facebookManager;
    ServiceRef<Network::NetworkManager> _networkManager;
    eng::Subscription onLogin_, onLogout_, onError_;
};

// Shown while the player is logged in (not in a browser build); a click checks the network,
// then logs out.
class FacebookButtonLogout : public FacebookButtonLogin {
public:
    void OnButtonClick() override;
    const char* TypeName() const override { return "FacebookButtonLogout"; }

protected:
    bool Visible() const override;
};

}  // namespace Corvane::Facebook
