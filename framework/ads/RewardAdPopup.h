#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "framework/core/ServiceLocator.h"

namespace eng {
class UIText;
}

namespace Corvane::Ads {

class IAdsManager;
class RewardAdButton;

// A popup that offers a rewarded ad and shows what it pays: "+ " and the amount, beside a coin.
class RewardAdPopup : public eng::Component {
public:
    eng::Ref<eng::UIText> CoinsRewardedText;
    eng::Ref<eng::GameObject> CoinMarker;
    eng::Ref<RewardAdButton> AdButton;

    // Shows the popup for a rewarded placement. The amount is `amount` when above 0, else the
    // placement's reward, which must then be a decimal integer; without either the amount and
    // its coin stay hidden (and an error says why).
    void Show(const std::string& placement, int amount = 0);
    // The amount shown, or -1 when there is none.
    int shownAmount() const { return shown_; }
    const char* TypeName() const override { return "RewardAdPopup"; }

private:
    int shown_ = -1;
};

// A whole decimal integer ("25", "-3"), or nothing ("", "2.5", "25 coins", out of range).
bool ParseDecimalInt(const std::string& text, int& out);

}  // namespace Corvane::Ads
