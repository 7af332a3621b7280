/*
 * Keeps a label's text in step with the last used input device, checked every frame.
 */
#include "scenes/KeyHints.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace scenes {

void KeyHints::Show() {
    auto* t = gameObject()->GetComponent<eng::UIText>();
    if (!t) return;
    const std::string& wanted = eng::Input::lastDevice() == eng::Device::Gamepad ? gamepad : keyboard;
    // Written only on a change, so an unchanged label is not touched each frame.
    if (t->text != wanted) t->text = wanted;
}

KeyHints* AddKeyHints(eng::UIText* text, std::string keyboard, std::string gamepad) {
    auto* h = text->gameObject()->AddComponent<KeyHints>();
    h->keyboard = std::move(keyboard);
    h->gamepad = std::move(gamepad);
    text->text = h->keyboard;
    return h;
}

}  // namespace scenes
