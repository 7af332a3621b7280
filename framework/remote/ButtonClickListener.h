#pragma once
#include "engine/scene/Component.h"

namespace eng {
class Button;
}

namespace Corvane::UIGeneric {

// Hooks the button on its own object to OnButtonClick as it starts.
class ButtonClickListener : public eng::Component {
public:
    eng::Ref<eng::Button> button;

    void Start() override;
    virtual void OnButtonClick() {}
    const char* TypeName() const override { return "ButtonClickListener"; }
};

}  // namespace Corvane::UIGeneric
