/*
 * Connects buttons placed in a scene to the popup manager: Start subscribes to the Button on the
 * same object, and the handler looks the manager up at each click, so the manager need not exist
 * when the button starts.
 */
#include "framework/popups/PopupButtons.h"

#include "engine/fields/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"

namespace Corvane::Popups {

void ButtonOpenPopup::Start() {
    if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([this] { OnButtonClick(); });
}

void ButtonOpenPopup::DeclareFields(eng::FieldList& f) {
    f.Add("PopupID", &PopupID);
    f.Add("CustomParameter", &CustomParameter);
}

void ButtonOpenPopup::OnButtonClick() {
    auto* popups = ServiceLocator::Get<PopupManager>();
    if (!popups) return;
    PopupParams params;
    if (!CustomParameter.empty()) params.emplace_back(CustomParameter);
    // An unknown ID makes GetPopup return null, which ShowPopup passes back without touching the
    // stack.
    popups->ShowPopup(popups->GetPopup(PopupID), PopupShowType, params);
}

void ButtonCloseCurrent::Start() {
    // Without a Button on the object there is no subscription, and OnButtonClick runs only when
    // called directly.
    if (auto* b = gameObject()->GetComponent<eng::Button>()) click_ = b->onClick.Subscribe([this] { OnButtonClick(); });
}

void ButtonCloseCurrent::OnButtonClick() {
    if (auto* popups = ServiceLocator::Get<PopupManager>()) popups->CloseCurrentPopup();
}

}  // namespace Corvane::Popups
