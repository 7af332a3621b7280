#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/core/ServiceLocator.h"

namespace eng {
class Button;
class UIText;
}  // namespace eng
namespace Corvane::Analytics {
class IAnalyticsManager;
}

namespace Corvane::Ads {

class IAdsManager;

// A button that plays a rewarded ad at its placement. Its object is active exactly while a
// rewarded ad can be shown, re-checked at every answer of the ads manager. The reward itself
// comes from the placement's currency in the ads manager or from listeners of its events.
class RewardAdButton : public eng::Component {
public:
    std::string AdPlacementID;
    eng::Ref<eng::UIText> RewardText;  // optional: "+" and the placement's reward
    bool AutoButtonClick = true;       // hook the click of the button on this object

    eng::Button* ButtonComponent() const;
    void OnButtonClick();
    void UpdateView();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "RewardAdButton"; }

private:
    bool Ready();
    void Send(const char* eventKey);

    ServiceRef<IAdsManager> _adsManager;
    ServiceRef<Analytics::IAnalyticsManager> _analyticsManager;
    eng::Subscription ready_, completed_, canceled_, failed_, click_;
};

}  // namespace Corvane::Ads
