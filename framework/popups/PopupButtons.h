#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/popups/Popup.h"

namespace Corvane::Popups {

// Opens a popup by ID when the Button on its object is clicked.
class ButtonOpenPopup : public eng::Component {
public:
    std::string PopupID;
    PopupShow PopupShowType = PopupShow::STACK;
    std::string CustomParameter;  // handed to the popup when not empty

    void OnButtonClick();
    void Start() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "ButtonOpenPopup"; }

private:
    eng::Subscription click_;
};

// Closes the current popup when the Button on its object is clicked.
class ButtonCloseCurrent : public eng::Component {
public:
    void OnButtonClick();
    void Start() override;
    const char* TypeName() const override { return "ButtonCloseCurrent"; }

private:
    eng::Subscription click_;
};

}  // namespace Corvane::Popups
