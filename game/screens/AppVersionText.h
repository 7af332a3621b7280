#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace eng {
class UIText;
}

// Writes "<product> <version> <language> <platform>" into a label.
class AppVersionText : public eng::Component {
public:
    eng::Ref<eng::UIText> text;  // defaults to the label on the same object

    static std::string VersionLine();
    void UpdateText();
    void Start() override { UpdateText(); }
    const char* TypeName() const override { return "AppVersionText"; }
};
