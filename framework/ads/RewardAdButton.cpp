/*
 * Keeps a rewarded-ad button in step with what the ads manager can show. Awake looks up the
 * services, subscribes UpdateView to four manager events and hooks the click; after that each
 * event re-evaluates the visibility and the reward text. A click checks readiness again, reports
 * itself to analytics and asks the manager to play the placement. Either service may be null, so
 * each use is preceded by a test.
 */
#include "framework/ads/RewardAdButton.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/ads/IAdsManager.h"
#include "framework/analytics/IAnalyticsManager.h"

namespace Corvane::Ads {

eng::Button* RewardAdButton::ButtonComponent() const { return gameObject()->GetComponent<eng::Button>(); }

void RewardAdButton::Awake() {
    _adsManager = ServiceLocator::GetRef<IAdsManager>();
    if (IAdsManager* ads = _adsManager.get()) {
        // These handles are held until OnDestroy, not just while the button is visible, because
        // the events are what brings a hidden button back.
        ready_ = ads->RewardReady.Subscribe([this] { UpdateView(); });
        completed_ = ads->RewardCompleted.Subscribe([this](const std::string&, const std::string&) { UpdateView(); });
        canceled_ = ads->RewardCanceled.Subscribe([this](const std::string&) { UpdateView(); });
        failed_ = ads->RewardErrorShowed.Subscribe([this](const std::string&) { UpdateView(); });
    }
    _analyticsManager = ServiceLocator::GetRef<Analytics::IAnalyticsManager>(true);
    if (AutoButtonClick)
        if (eng::Button* b = ButtonComponent()) click_ = b->onClick.Subscribe([this] { OnButtonClick(); });
    UpdateView();
    // Must follow UpdateView, which may just have hidden the object: a button that starts hidden
    // does not count as showed.
    if (gameObject()->activeInHierarchy()) Send("pl_ads_rewarded_button_showed");
}

void RewardAdButton::OnDestroy() {
    // The callbacks capture this, so their handles must not outlive the component.
    ready_ = {};
    completed_ = {};
    canceled_ = {};
    failed_ = {};
    click_ = {};
}

bool RewardAdButton::Ready() {
    IAdsManager* ads = _adsManager.get();
    // The empty placement: the global switch and the network's availability.
    return ads && ads->IsAnyRewardedReady("");
}

void RewardAdButton::UpdateView() {
    bool editor = eng::Platform::device().editor;
    // In the editor the button stays active even without an ad, so a click there can reach the
    // not-ready branch of OnButtonClick.
    gameObject()->SetActive(editor || Ready());
    if (auto* text = RewardText.get())
        if (IAdsManager* ads = _adsManager.get()) text->text = "+" + ads->GetAdsPlaceRewardString(AdPlacementID);
}

void RewardAdButton::Send(const char* eventKey) {
    if (eng::Platform::device().editor) return;
    Analytics::IAnalyticsManager* analytics = _analyticsManager.get();
    if (!analytics) return;
    auto params = std::make_shared<Analytics::AnalyticsParameters>();
    (*params)["pr_placement"] = AdPlacementID;
    analytics->CustomEvent(eventKey, 0, params);
}

void RewardAdButton::OnButtonClick() {
    // Availability can have changed since the last UpdateView, so it is asked for again before
    // anything is reported or shown.
    if (!Ready()) {
        UpdateView();
        eng::Log::Error("[RewardAdButton] The reward button was clicked but there is no ad loaded to show.");
        return;
    }
    if (gameObject()->activeInHierarchy()) Send("pl_ads_rewarded_button_click");
    if (IAdsManager* ads = _adsManager.get()) ads->ShowRewarded(AdPlacementID, "", nullptr, nullptr);
}

}  // namespace Corvane::Ads
