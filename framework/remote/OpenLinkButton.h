#pragma once
#include <string>

#include "framework/remote/ButtonClickListener.h"

namespace Corvane::UIGeneric {

// Opens `url` with the platform's link opener when its button is clicked. Only web and mail
// links are opened; anything else is refused and logged (the opener checks again).
class OpenLinkButton : public ButtonClickListener {
public:
    std::string url;

    void OnButtonClick() override;
    const char* TypeName() const override { return "OpenLinkButton"; }

    static bool Allowed(const std::string& url);
};

}  // namespace Corvane::UIGeneric
