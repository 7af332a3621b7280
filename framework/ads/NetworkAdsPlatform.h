#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/ads/IAdsPlatform.h"
#include "sdk/ads/AdsNetwork.h"

namespace Corvane::Ads {

// The production adapter. The network may call back from any thread: callbacks are only
// queued (under a mutex) and delivered on the main thread by Tick, kDeliveryDelay seconds of
// unscaled time after the first of them, in one batch, in the order the network reported them.
class NetworkAdsPlatform : public IAdsPlatform, private sdk::ads::NetworkListener {
public:
    static constexpr float kDeliveryDelay = 0.2f;
    static constexpr float kRetryDelay = 5.0f;  // after an interstitial load failed

    // Both keys default to the same development key; the real ones come from configuration.
    // Each is used on its own platform only; elsewhere the network starts without a key.
    struct Settings {
        std::string AppIDAndroid = "mf-dev-app-key-0a1b";
        std::string AppIDIos = "mf-dev-app-key-0a1b";
    };
    // The banner's height in density-independent units for the banner type shown: a smart
    // banner is taller on a tablet.
    static int BannerBaseHeight(BANNER_TYPE type, bool tablet);
    NetworkAdsPlatform(std::shared_ptr<sdk::ads::AdsNetwork> network, Settings settings);
    ~NetworkAdsPlatform() override;

    void Init(bool testing = false) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& adsPlaceName = "") override;
    bool IsRewardedReady() override;
    void ShowRewarded(const std::string& adsPlaceName = "") override;
    bool IsBannerReady() override { return true; }
    void ShowBanner(BANNER_TYPE bannerType, BANNER_POS bannerPosition, const std::string& adsPlaceName = "") override;
    void HideBanners() override;
    std::optional<BannerOffsets> GetBannerOffset() override;
    void Tick(float unscaledDeltaTime) override;
    void OnPause(bool paused) override;

    // The key chosen at Init for this platform (iOS or any other).
    const std::string& appId() const { return _appId; }
    bool Pending() const override;

private:
    // sdk::ads::NetworkListener, any thread.
    void OnInterstitialReady() override;
    void OnInterstitialClosed() override;
    void OnInterstitialLoadFailed(int error) override;
    void OnRewardedAvailability(bool available) override;
    void OnRewardedRewarded(const std::string& placement) override;
    void OnRewardedClosed() override;
    void OnRewardedShowFailed(int error) override;
    void OnBannerLoaded() override;

    void Defer(std::function<void()> f);  // caller holds mutex_
    void Display();

    std::shared_ptr<sdk::ads::AdsNetwork> _networkOwner;
    sdk::ads::AdsNetwork& _network;
    Settings _settings;
    std::string _appId;

    mutable std::mutex mutex_;  // guards everything the network's thread touches
    std::vector<std::function<void()>> _delayedAction;
    bool _rewardWasGetted = false;
    bool _rewardedOpen = false;  // a rewarded showing waits for its first terminal callback
    bool _reloadInterstitial = false;
    float _retryIn = -1;  // seconds until the next interstitial load, below 0: none due
    bool _bannerArrived = false;

    // Main thread only.
    bool _invoking = false;
    float _wait = 0;
    std::vector<std::function<void()>> _running;
    BANNER_TYPE _bannerLoaded = BANNER_TYPE::NONE;
    bool _bannerShowed = false;
    bool _bannerLoading = false;
    BANNER_POS _bannerShowedPosition = BANNER_POS::NONE;
    BANNER_TYPE _bannerShowedType = BANNER_TYPE::NONE;
};

// A development aid without any network: every answer is faked and a rewarded ad completes at
// once without showing anything. Never a player's default.
class StandByAdsPlatform : public IAdsPlatform {
public:
    // The ad units of the network it stands in for; kept as settings, they play no part.
    struct Settings {
        bool _testUnit = false;
        std::string IosAppId, IosBannerId, IosRewardVideoId, IosInterstitialId;
        std::vector<std::string> IosmopubIds;
        std::string AndroidAppId, AndroidBannerId, AndroidRewardVideoId, AndroidInterstitialId;
        std::vector<std::string> AndroidmopubIds;
    };
    Settings settings;

    void Init(bool testing = false) override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& adsPlaceName = "") override;
    bool IsRewardedReady() override;
    void ShowRewarded(const std::string& adsPlaceName = "") override;
    bool IsBannerReady() override;
    void ShowBanner(BANNER_TYPE bannerType, BANNER_POS bannerPosition, const std::string& adsPlaceName = "") override;
    void HideBanners() override;
    std::optional<BannerOffsets> GetBannerOffset() override;
};

}  // namespace Corvane::Ads
