#pragma once
#include <string>

namespace sdk::ads {

// What an ads network offers us, in our own words. Callbacks may arrive on any thread.
enum class AdUnit { Interstitial, Banner, Rewarded, Offerwall };
enum class BannerSize { Banner, Smart, Rectangle };
enum class BannerEdge { Top, Bottom };

class NetworkListener {
public:
    virtual ~NetworkListener() = default;
    virtual void OnInterstitialReady() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialLoadFailed(int error) = 0;
    virtual void OnRewardedAvailability(bool available) = 0;
    virtual void OnRewardedRewarded(const std::string& placement) = 0;
    virtual void OnRewardedClosed() = 0;
    virtual void OnRewardedShowFailed(int error) = 0;
    virtual void OnBannerLoaded() = 0;
};

class AdsNetwork {
public:
    virtual ~AdsNetwork() = default;
    virtual void SetListener(NetworkListener* listener) = 0;  // null: stop calling back
    // Checks the network's set-up and reports it in its own log (development builds ask).
    virtual void ValidateIntegration() {}
    virtual void Init(const std::string& appKey, AdUnit unit) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual bool IsRewardedAvailable() = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual void LoadBanner(BannerSize size, BannerEdge edge, const std::string& placement) = 0;
    virtual void DisplayBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void OnPause(bool paused) = 0;
};

// App keys never appear in full in logs or records: all but the last four characters masked.
std::string MaskKey(const std::string& key);

}  // namespace sdk::ads
