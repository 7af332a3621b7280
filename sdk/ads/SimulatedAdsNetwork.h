#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/ads/AdsNetwork.h"

namespace sdk::ads {

// A stand-in ads network for desktop and headless runs. Loads succeed with the fill rate after
// the latency; shown ads end as the settings say. With `threaded` the answers come from a
// worker thread after `latencySeconds` (desktop); without, at once on the caller's thread, so
// headless runs stay reproducible. Every request and callback is appended to sdk/ads.jsonl in
// the data folder.
class SimulatedAdsNetwork : public AdsNetwork {
public:
    enum class RewardedEnd { Complete, Skip, Fail };
    enum class InterstitialEnd { Show, Fail };
    struct Settings {
        bool threaded = false;
        double latencySeconds = 0.5;
        double fillRate = 1.0;  // 0..1: share of loads that fill
        int loadError = 509;    // reported when a load does not fill
        int showError = 520;    // reported when a rewarded ad fails to show
        RewardedEnd rewarded = RewardedEnd::Fail;  // Fail: the showing fails (error showError)
        InterstitialEnd interstitial = InterstitialEnd::Fail;
        unsigned seed = 1;
    };
    SimulatedAdsNetwork() : SimulatedAdsNetwork(Settings()) {}
    explicit SimulatedAdsNetwork(Settings s);
    // What the next network created by the game starts with (tools set it before a run).
    static Settings& StartSettings() {
        static Settings s;
        return s;
    }
    ~SimulatedAdsNetwork() override;

    Settings settings() const;
    void SetRewarded(RewardedEnd e);
    void SetInterstitial(InterstitialEnd e);
    // Desktop: a shown ad waits for the player (placeholder ad); Finish ends it.
    void SetAwaitViewer(bool wait) { awaitViewer_ = wait; }
    bool showing() const { return showing_; }
    bool showingRewarded() const { return showing_ && showingRewarded_; }
    // The player closed the placeholder; `watched` when the countdown ran out.
    void FinishShowing(bool watched);

    int shownInterstitials() const { return shownInterstitials_; }
    int shownRewarded() const { return shownRewarded_; }

    void SetListener(NetworkListener* listener) override;
    void ValidateIntegration() override;
    void Init(const std::string& appKey, AdUnit unit) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(const std::string& placement) override;
    bool IsRewardedAvailable() override;
    void ShowRewarded(const std::string& placement) override;
    void LoadBanner(BannerSize size, BannerEdge edge, const std::string& placement) override;
    void DisplayBanner() override;
    void DestroyBanner() override;
    void OnPause(bool paused) override;

    static constexpr const char* kRecordFile = "sdk/ads.jsonl";

private:
    void Record(const std::string& call, const std::string& unit, const std::string& placement,
                const std::string& extra = "");
    void Later(std::function<void(NetworkListener&)> f);  // raises a callback after the latency
    bool Fills();
    void Worker();

    std::string root_;  // the data folder the record goes into
    std::mutex recordMutex_;
    std::mutex callMutex_;  // held while the worker calls the listener
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Settings settings_;
    NetworkListener* listener_ = nullptr;
    std::deque<std::function<void(NetworkListener&)>> pending_;
    bool stop_ = false;
    std::thread worker_;
    unsigned rng_;
    bool interstitialLoaded_ = false, rewardedAvailable_ = false, bannerLoaded_ = false;
    bool awaitViewer_ = false, showing_ = false, showingRewarded_ = false;
    std::string showingPlacement_;
    int shownInterstitials_ = 0, shownRewarded_ = 0;
};

}  // namespace sdk::ads
