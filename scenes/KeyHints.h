#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UI.h"

namespace scenes {

// A text that names the controls of the device the player used last: the gamepad's buttons
// once a pad was used, the keyboard's keys otherwise.
class KeyHints : public eng::Component {
public:
    std::string keyboard, gamepad;

    void Start() override { Show(); }
    void Update() override { Show(); }
    const char* TypeName() const override { return "KeyHints"; }

private:
    void Show();
};

// Puts KeyHints on `text`'s object with these two texts.
KeyHints* AddKeyHints(eng::UIText* text, std::string keyboard, std::string gamepad);

}  // namespace scenes
