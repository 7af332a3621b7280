#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Corvane::Ads {

// Stored and passed as integers.
enum class BANNER_POS { TOP = 0, BOTTOM = 1, NONE = 2 };
enum class BANNER_TYPE { BANNER = 0, SMART = 1, RECTANGLE = 2, NONE = 3 };
const char* Name(BANNER_POS p);
const char* Name(BANNER_TYPE t);

using BannerOffsets = std::map<BANNER_POS, int>;

// One ads network behind plain events, all raised on the main thread.
class IAdsPlatform {
public:
    virtual ~IAdsPlatform() = default;

    eng::Event<> RectChanged;        // the banner area changed (shown, hidden)
    eng::Event<> RewardReady;        // a rewarded ad became available
    eng::Event<> RewardStarted;      // a rewarded ad is being shown
    eng::Event<> RewardCompleted;    // the user earned the reward
    eng::Event<> RewardErrorShowed;  // showing the rewarded ad failed
    eng::Event<> RewardCanceled;     // the rewarded ad closed without reward
    eng::Event<> InterstitialReady;  // an interstitial is loaded

    virtual void Init(bool testing = false) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(const std::string& adsPlaceName = "") = 0;
    virtual bool IsRewardedReady() = 0;
    virtual void ShowRewarded(const std::string& adsPlaceName = "") = 0;
    virtual bool IsBannerReady() = 0;
    virtual void ShowBanner(BANNER_TYPE bannerType, BANNER_POS bannerPosition, const std::string& adsPlaceName = "") = 0;
    virtual void HideBanners() = 0;
    // Screen space the banner takes, in pixels per edge; nullopt when the adapter cannot tell.
    virtual std::optional<BannerOffsets> GetBannerOffset() = 0;
    // Once a frame on the main thread, with the unscaled frame time: a frozen game (a popup
    // sets the time scale to 0) must still receive the network's answers.
    virtual void Tick(float /*unscaledDeltaTime*/) {}
    virtual void OnPause(bool /*paused*/) {}
    // Answers are waiting for delivery.
    virtual bool Pending() const { return false; }
};

}  // namespace Corvane::Ads
