#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/ads/IAdsPlatform.h"

namespace Corvane::Ads {

// A currency paid for a watched rewarded ad.
struct CurrencyConfig {
    std::string currencyId;
    int count = 0;
};

// The one service through which the app shows ads: callers name a placement.
class IAdsManager {
public:
    virtual ~IAdsManager() = default;

    eng::Event<> RectChanged;
    eng::Event<> RewardReady;
    eng::Event<std::string> RewardStarted;
    eng::Event<std::string, std::string> RewardCompleted;  // placement, custom reward
    eng::Event<std::string> RewardErrorShowed;
    eng::Event<std::string> RewardCanceled;
    eng::Event<> BannerShowed;
    eng::Event<> InterstitialReady;
    eng::Event<> InterstitialShowed;

    virtual void DisableAd() = 0;
    virtual std::optional<BannerOffsets> GetBannerOffsets() = 0;
    virtual bool IsAdsShowedNow() = 0;
    virtual bool IsAnyInterstitialReady(const std::string& adsPlaceName = "", bool increaseCounter = false) = 0;
    virtual void ShowInterstitial(const std::string& adsPlaceName = "") = 0;
    virtual bool IsAnyRewardedReady(const std::string& adsPlaceName = "") = 0;
    // Exactly one of the callbacks runs for every request, also when nothing can be shown.
    virtual void ShowRewarded(const std::string& adsPlaceName = "", const std::string& customReward = "",
                              std::function<void()> onSuccess = nullptr, std::function<void()> onFailure = nullptr) = 0;
    virtual std::chrono::seconds GetTimeForRewardedReady(const std::string& adsPlaceName = "") = 0;
    virtual std::string GetAdsPlaceRewardString(const std::string& adsPlaceName = "") = 0;
    virtual int GetAdsPlaceRewardInt(const std::string& adsPlaceName = "") = 0;
    virtual std::optional<std::vector<CurrencyConfig>> GetAdsPlaceRewardCurrency(const std::string& adsPlaceName = "") = 0;
    virtual bool IsBannerReady(const std::string& adsPlaceName = "") = 0;
    virtual void ShowBanner(const std::string& adsPlaceName = "") = 0;
    virtual void HideBanners() = 0;
    virtual bool IsBannerShowed() = 0;
    virtual std::string GetCurrentBannerAdsPlace() = 0;

    // What tools and tests read back.
    struct Counts {
        float interstitialInterval = 0;
        float interstitialTimer = 0;
        int interstitialsShown = 0;
        int rewardedShown = 0;
        bool busy = false;  // a rewarded request or the network's answers are on their way
    };
    virtual Counts counts() const = 0;
};

}  // namespace Corvane::Ads
