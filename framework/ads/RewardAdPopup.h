#pragma once
#include <string>

#include "engine/scene/GameObject.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/Popup.h"

namespace eng {
class UIText;
}

namespace Corvane::Ads {

class IAdsManager;
class RewardAdButton;

// A popup of the popup stack that offers a rewarded ad and shows what it pays: "+ " and the
// amount, beside a coin. Opened with the parameters {placement, amount}.
class RewardAdPopup : public Popups::Popup {
public:
    eng::Ref<eng::UIText> CoinsRewardedText;
    eng::Ref<eng::GameObject> CoinMarker;
    eng::Ref<RewardAdButton> AdButton;

    // The first parameter is the rewarded placement (text); the amount is the second (a whole
    // number) when present and above 0, else the placement's reward, which must then be a
    // decimal integer: without either the amount and its coin stay hidden (an error says why).
    void Show(const Popups::PopupParams& optionalParams) override;
    // The amount shown, or -1 when there is none.
    int shownAmount() const { return shown_; }
    const char* TypeName() const override { return "RewardAdPopup"; }

private:
    int shown_ = -1;
};

// A whole decimal integer ("25", "-3"), or nothing ("", "2.5", "25 coins", out of range).
bool ParseDecimalInt(const std::string& text, int& out);

}  // namespace Corvane::Ads
