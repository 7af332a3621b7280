#pragma once
#include <functional>
#include <string>

namespace sdk {

// How the game's screens reach rewarded and interstitial ads until the framework's ads
// manager is registered. Tools set the answers; a shown ad completes at once.
struct AdsStandIn {
    enum class Rewarded { Complete, Skip, Fail };
    enum class Interstitial { Show, Fail };
    static inline Rewarded rewarded = Rewarded::Fail;
    static inline Interstitial interstitial = Interstitial::Fail;
    static inline int rewardedShown = 0, interstitialsShown = 0;

    static bool IsAnyRewardedReady(const std::string&) { return rewarded != Rewarded::Fail; }
    static bool IsAnyInterstitialReady(const std::string&, bool) { return interstitial == Interstitial::Show; }
    static void ShowInterstitial(const std::string&) { ++interstitialsShown; }
    static void ShowRewarded(const std::string&, const std::function<void()>& success,
                             const std::function<void()>& failure) {
        ++rewardedShown;
        if (rewarded == Rewarded::Complete) {
            if (success) success();
        } else if (failure) {
            failure();
        }
    }
    static void Reset() {
        rewarded = Rewarded::Fail;
        interstitial = Interstitial::Fail;
        rewardedShown = interstitialsShown = 0;
    }
};

}  // namespace sdk
