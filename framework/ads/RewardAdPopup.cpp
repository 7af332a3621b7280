/*
 * Chooses the whole number a reward popup displays, from its opening parameters or else from the
 * ads manager's reward text for the placement, and sets the text, the coin and the button to match
 * it.
 */
#include "framework/ads/RewardAdPopup.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "framework/ads/IAdsManager.h"
#include "framework/ads/RewardAdButton.h"

namespace Corvane::Ads {

bool ParseDecimalInt(const std::string& text, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    int v = 0;
    // from_chars accepts neither a leading space nor a plus sign, so " 25" and "+25" fail; on
    // failure out keeps its old value.
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || text.empty()) return false;
    out = v;
    return true;
}

void RewardAdPopup::Show(const Popups::PopupParams& optionalParams) {
    Popup::Show(optionalParams);
    std::string placement;
    int amount = 0;
    if (!optionalParams.empty())
        if (const auto* p = std::any_cast<std::string>(&optionalParams[0])) placement = *p;
    // The pointer form of any_cast yields null for another type, so an amount that is not an int
    // counts as absent.
    if (optionalParams.size() > 1)
        if (const auto* a = std::any_cast<int>(&optionalParams[1])) amount = *a;
    RewardAdButton* button = AdButton.get();
    if (button) button->AdPlacementID = placement;
    shown_ = -1;
    if (amount > 0) {
        shown_ = amount;
    } else if (IAdsManager* ads = ServiceLocator::Get<IAdsManager>()) {
        int parsed = 0;
        if (ParseDecimalInt(ads->GetAdsPlaceRewardString(placement), parsed)) shown_ = parsed;
    }
    // A reward text of "-3" parses yet ends up hidden like a missing one, while "0" is shown as "+
    // 0".
    if (shown_ < 0)
        eng::Log::Error("[RewardAdPopup] the placement " + placement + " has no whole-number reward to show");
    if (auto* text = CoinsRewardedText.get()) text->text = shown_ < 0 ? "" : "+ " + std::to_string(shown_);
    if (auto* coin = CoinMarker.get()) coin->SetActive(shown_ >= 0);
    if (button) button->UpdateView();
}

}  // namespace Corvane::Ads
