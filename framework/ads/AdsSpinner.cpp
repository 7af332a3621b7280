/*
 * Toggles a blocking object by the ads service's reward events: the start event shows it, and
 * cancel, failure or completion hides it.
 */
#include "framework/ads/AdsSpinner.h"

#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Ads {

void AdsSpinner::Show(bool on) {
    if (auto* o = SpinnerHideObject.get()) o->SetActive(on);
}

void AdsSpinner::Start() {
    // Hidden before the service is looked up, so the screen is not left blocked when there is
    // none.
    Show(false);
    IAdsManager* ads = ServiceLocator::Get<IAdsManager>();
    if (!ads) return;
    started_ = ads->RewardStarted.Subscribe([this](const std::string&) { Show(true); });
    canceled_ = ads->RewardCanceled.Subscribe([this](const std::string&) { Show(false); });
    failed_ = ads->RewardErrorShowed.Subscribe([this](const std::string&) { Show(false); });
    completed_ = ads->RewardCompleted.Subscribe([this](const std::string&, const std::string&) { Show(false); });
}

void AdsSpinner::OnDestroy() {
    started_ = {};
    canceled_ = {};
    failed_ = {};
    completed_ = {};
}

}  // namespace Corvane::Ads
