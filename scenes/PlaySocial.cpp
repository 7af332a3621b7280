#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/remote/FacebookButtonLogin.h"
#include "game/screens/ScreenManager.h"
#include "scenes/PlayParts.h"
#include "scenes/Ui.h"

namespace scenes::play {

// The social login on the title, across from the gear: LOG IN while the player is not logged
// in, LOG OUT once they are; only one of them shows at a time. The buttons look the login up
// in the service registry; a scene without it (tests of the game alone) hides both.
void BuildSocialButtons(const PlayParts& parts) {
    eng::GameObject* down = parts.sm ? parts.sm->CoverDown.get() : nullptr;
    if (!down) return;
    auto place = [down](const char* name, const char* caption, const char* operation) {
        eng::Button* b = ui::Button(name, down, {400, -350}, {200, 110}, caption, operation, nullptr, eng::Color::Rgb(0x3B5998));
        auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        return b->gameObject();
    };
    place("BtnFacebookLogin", "LOG IN", "FacebookLogin")->AddComponent<Corvane::Facebook::FacebookButtonLogin>();
    place("BtnFacebookLogout", "LOG OUT", "FacebookLogout")->AddComponent<Corvane::Facebook::FacebookButtonLogout>();
}

}  // namespace scenes::play
