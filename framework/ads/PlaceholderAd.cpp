/*
 * Plays the simulated network's ad as a panel drawn over the game. Start builds the panel hidden,
 * Update polls the network each frame, opens the panel when a showing begins and runs the
 * countdown, and Close hides it and hands the outcome back through FinishShowing. The open_ flag
 * ties them together: the network is asked about a new showing only while it is false.
 */
#include "framework/ads/PlaceholderAd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIBuild.h"

namespace Corvane::Ads {
namespace {

using eng::UIBuild::Box;
using eng::UIBuild::Label;

}  // namespace

void PlaceholderAd::Start() {
    overlay_ = eng::GameObject::Create("PlaceholderAd", gameObject());
    overlay_->AddComponent<eng::Canvas>()->sortingOrder = 1000;  // over every popup
    eng::GameObject* back = eng::GameObject::Create("Panel", overlay_);
    back->AddComponent<eng::RectTransform>()->Stretch();
    back->AddComponent<eng::UIImage>()->color = {0.05f, 0.05f, 0.07f, 0.96f};  // takes every click
    Label(Box("Title", overlay_, {0.5f, 0.6f}, {1000, 140}), "Advertisement", 96);
    countdown_ = Label(Box("Countdown", overlay_, {0.5f, 0.48f}, {1000, 120}), "", 72);
    eng::GameObject* close = Box("Close", overlay_, {0.88f, 0.94f}, {180, 120});
    close->AddComponent<eng::UIImage>()->color = {0.8f, 0.25f, 0.25f, 1};
    auto* button = close->AddComponent<eng::Button>();
    button->operation = "ClosePlaceholderAd";
    button->AddListener([this] { Close(); });
    Label(Box("X", close, {0.5f, 0.5f}, {180, 120}), "X", 64);
    overlay_->SetActive(false);
}

void PlaceholderAd::Update() {
    if (!network || !overlay_) return;
    if (!open_) {
        if (!network->showing()) return;
        open_ = true;
        // Read once at opening and kept, because the text after the countdown depends on it.
        rewarded_ = network->showingRewarded();
        remaining_ = kSeconds;
        overlay_->SetActive(true);
    }
    // Clamped at 0, the value Close tests for. The text rounds up: 0.3 s left still reads "1", so
    // "0" is not shown.
    remaining_ = std::max(0.0f, remaining_ - eng::Time::unscaledDeltaTime());
    // Only a rewarded ad pays anything; an interstitial just ends.
    countdown_->text = remaining_ > 0 ? std::to_string(int(std::ceil(remaining_)))
                       : rewarded_    ? "Reward earned"
                                      : "You can close it now";
}

std::string PlaceholderAd::message() const { return countdown_ ? countdown_->text : std::string(); }

void PlaceholderAd::Close() {
    if (!open_) return;
    // Cleared before FinishShowing, so a call back into Close from there returns at once.
    open_ = false;
    overlay_->SetActive(false);
    if (network) network->FinishShowing(remaining_ <= 0);
}

}  // namespace Corvane::Ads
