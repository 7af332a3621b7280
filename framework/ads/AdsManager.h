/*
 * Declares the records that describe ad placements and the component that serves IAdsManager from
 * them. Callers name a placement; the component holds the settings, the current rewarded request
 * and the banner and interstitial state, and talks to one IAdsPlatform adapter. The adapter's
 * reward events carry no placement, while most of those raised to callers do, so the component
 * keeps the current placement and custom reward as members.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"

namespace Corvane::Analytics {
// A declaration is enough: the type is only named inside a ServiceRef, so including this header
// does not pull in analytics.
class IAnalyticsManager;
}
namespace Corvane::Currency {
class CurrencyManager;
}

namespace Corvane::Ads {

enum class PREF_KEYS { ADS_REWARD_DATE_KEY = 0 };

struct AdsPlaceRewarded {
    std::string Name;
    std::vector<CurrencyConfig> RewardCurrency;
    std::string Reward;
    // Minutes, while GetTimeForRewardedReady answers in seconds: 5 here is a span of 300 there.
    int MinutesInterval = 0;
    bool Enabled = true;
};
struct AdsPlaceInterstitial {
    std::string Name;
    int ClicksNeedToShow = 0;
    bool Enabled = true;
};
struct AdsPlaceBanner {
    std::string Name;
    BANNER_TYPE BannerType = BANNER_TYPE::BANNER;
    BANNER_POS Position = BANNER_POS::BOTTOM;
    bool Enabled = true;
};

// Applies the app's rules (switches, placements, the interstitial interval and warm-up, the
// "noads" currency, the test-device guard) before asking the adapter. Set the settings and the
// adapter before its first frame.
class AdsManager : public eng::Component, public IAdsManager {
public:
    static constexpr const char* kRewardDateKey = "ADS_REWARD_DATE_KEY";
    static constexpr const char* kTestDeviceSetting = "firebase.test.lab";

    // Settings.
    bool _rewardedEnabled = true;
    std::vector<AdsPlaceRewarded> _adsPlacesRewarded;
    bool _interstitialEnabled = true;
    // At 60 frames a second this makes 300 x 60 = 18000 frame steps, the count behind the choice
    // of double for _timerInterstitial.
    int _interstitialInterval = 300;  // seconds of unscaled time
    std::vector<AdsPlaceInterstitial> _adsPlacesInterstitial;
    bool _bannerEnabled = true;
    std::vector<AdsPlaceBanner> _adsPlacesBanner;
    std::string _currencyDisabledAds = "noads";
    // Shares ownership of the adapter; _adsPlatform is a raw pointer and keeps nothing alive, so
    // it is valid only while some shared_ptr holds the object it points to.
    std::shared_ptr<IAdsPlatform> AdsPlatformObject;

    void DisableAd() override;
    std::optional<BannerOffsets> GetBannerOffsets() override;
    bool IsAdsShowedNow() override { return _isAdsShowedNow; }
    bool IsAnyInterstitialReady(const std::string& adsPlaceName = "", bool increaseCounter = false) override;
    void ShowInterstitial(const std::string& adsPlaceName = "") override;
    bool IsAnyRewardedReady(const std::string& adsPlaceName = "") override;
    void ShowRewarded(const std::string& adsPlaceName = "", const std::string& customReward = "",
                      std::function<void()> onSuccess = nullptr, std::function<void()> onFailure = nullptr) override;
    std::chrono::seconds GetTimeForRewardedReady(const std::string& adsPlaceName = "") override;
    std::string GetAdsPlaceRewardString(const std::string& adsPlaceName = "") override;
    int GetAdsPlaceRewardInt(const std::string& adsPlaceName = "") override;
    std::optional<std::vector<CurrencyConfig>> GetAdsPlaceRewardCurrency(const std::string& adsPlaceName = "") override;
    bool IsBannerReady(const std::string& adsPlaceName = "") override;
    void ShowBanner(const std::string& adsPlaceName = "") override;
    void HideBanners() override;
    bool IsBannerShowed() override { return _bannerShowed; }
    // Returns a copy, so the name outlives a later HideBanners; BannerAdPlacer reads it first and
    // shows that placement again afterwards.
    std::string GetCurrentBannerAdsPlace() override { return _currentBannerAdsPlace; }
    Counts counts() const override;

    bool inert() const { return _inert; }
    static bool IsTestDevice();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // The interstitial rules a remote configuration may tune.
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "AdsManager"; }

private:
    bool InterstitialRuleCheck(const std::string& place);
    bool RewardedRuleCheck(const std::string& place);
    const AdsPlaceRewarded* LastRewarded(const std::string& place) const;
    void OnRewardStarted();
    void OnRewardCompleted();
    void OnRewardCanceled();
    void OnRewardErrorShowed();
    void OnAnyRewardReady();
    void OnAnyInterstitialReady();
    void Send(const char* eventKey, const std::string& place);
    void PayReward(const std::string& place);
    // The open request's callbacks, taken once: the first terminal event consumes them.
    bool TakeRequest(std::function<void()>& success, std::function<void()>& failure);

    ServiceRef<Currency::CurrencyManager> _currencyManager;
    ServiceRef<Analytics::IAnalyticsManager> _analyticsManager;
    IAdsPlatform* _adsPlatform = nullptr;
    std::vector<eng::Subscription> _subscriptions;
    bool _started = false;
    bool _inert = false;
    bool _isAdsShowedNow = false;
    double _timerInterstitial = 0;  // double: 18000 float subtractions would drift by a good part of a second
    std::string _currentAdsPlace;
    std::string _currentCustomReward;
    // Both default to nullptr in ShowRewarded, and calling an empty std::function throws
    // std::bad_function_call, so each needs a test before it is run.
    std::function<void()> _currentOnSuccess, _currentOnFailure;
    // Empty callbacks cannot tell whether a request is open, since a caller may pass none; this
    // flag can.
    bool _requestOpen = false;
    bool _bannerShowed = false;
    std::string _currentBannerAdsPlace;
    // Running counts live apart from ClicksNeedToShow, so the placement records hold settings
    // only.
    std::vector<int> _interstitialClickCounters;
    int _interstitialsShown = 0, _rewardedShown = 0;
};

}  // namespace Corvane::Ads
