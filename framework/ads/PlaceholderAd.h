#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "sdk/ads/SimulatedAdsNetwork.h"

namespace eng {
class GameObject;
class UIText;
}  // namespace eng

namespace Corvane::Ads {

// The simulated network's ad in a window: a full-screen panel "Advertisement" with a countdown
// and a close button. Closing it early skips a rewarded ad; only a countdown that ran out earns
// the reward. Runs on unscaled time: the game is frozen behind it.
class PlaceholderAd : public eng::Component {
public:
    static constexpr float kSeconds = 5;
    std::shared_ptr<sdk::ads::SimulatedAdsNetwork> network;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "PlaceholderAd"; }

    bool open() const { return open_; }
    // Its countdown ran out: closing it now loses nothing (a rewarded ad has earned its reward).
    bool mayClose() const { return open_ && remaining_ <= 0; }
    float remaining() const { return remaining_; }
    std::string message() const;  // the countdown, then what the end of it means
    void Close();

private:
    eng::GameObject* overlay_ = nullptr;
    eng::UIText* countdown_ = nullptr;
    bool open_ = false;
    bool rewarded_ = false;  // the ad shown pays a reward when watched to the end
    float remaining_ = 0;
};

}  // namespace Corvane::Ads
