#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace eng {
class UIImage;
class Button;
}  // namespace eng

namespace Corvane::Popups {

class PopupManager;

// The dim behind the current popup. Shown while the stack holds a popup that wants it; a tap
// on it reaches every live popup as a background click. Needs a UIImage and a Button on its
// object.
class PopupOverlay : public eng::Component {
public:
    static inline eng::Event<> OnClick;

    void Start() override;
    void OnDestroy() override;
    void Refresh();
    bool shown() const;
    const char* TypeName() const override { return "PopupOverlay"; }

private:
    ServiceRef<PopupManager> _popupManager;
    eng::Subscription opened_, allClosed_, sceneChanged_, click_;
};

}  // namespace Corvane::Popups
