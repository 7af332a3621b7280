#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "sdk/facebook/FacebookLoginStandIn.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace Corvane::Facebook {

// The login stand-in's dialog in a window: a small panel "Log in as NAME?" with LOG IN and
// CANCEL, shown while a login waits for the player.
class FacebookLoginPanel : public eng::Component {
public:
    std::shared_ptr<sdk::facebook::LoginStandIn> service;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "FacebookLoginPanel"; }

private:
    eng::GameObject* overlay_ = nullptr;
    eng::UIText* question_ = nullptr;
};

}  // namespace Corvane::Facebook
