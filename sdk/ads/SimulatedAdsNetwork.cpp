/*
 * Simulates an ads network: a request is recorded, its outcome is settled from the settings under
 * mutex_, and the answer goes through Later to the listener. In threaded mode Later queues the
 * answer for the worker thread; otherwise it runs before the request returns. Showings that wait
 * for the viewer hold their answer back until FinishShowing. Where both locks are needed,
 * callMutex_ is taken before mutex_. Record and Later take mutex_ themselves, so neither may be
 * called with it held.
 */
#include "sdk/ads/SimulatedAdsNetwork.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"

namespace sdk::ads {
namespace {

const char* UnitName(AdUnit u) {
    switch (u) {
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::Banner: return "banner";
        case AdUnit::Rewarded: return "rewarded";
        case AdUnit::Offerwall: return "offerwall";
    }
    return "";
}

}  // namespace

// Keeps the length and shows the last four characters: "abcd1234" becomes "****1234". Keys of four
// characters or fewer are masked whole.
std::string MaskKey(const std::string& key) {
    if (key.size() <= 4) return std::string(key.size(), '*');
    return std::string(key.size() - 4, '*') + key.substr(key.size() - 4);
}

SimulatedAdsNetwork::SimulatedAdsNetwork(Settings s) : settings_(s), rng_(s.seed ? s.seed : 1) {
    // The record is appended from the worker thread too: its folder is taken here, on the main thread.
    root_ = eng::DataFolder::Root();
    // Without worker threads the answers come at once, as in headless runs.
    if (!eng::Platform::workerThreads()) settings_.threaded = false;
    // Started in the body, when all members are initialised, because the worker uses the mutex and
    // the queue at once.
    if (settings_.threaded) worker_ = std::thread([this] { Worker(); });
}

// Answers still queued are dropped. The lock is released before the join, since the worker needs
// mutex_ to see stop_; a callback already under way is waited for.
SimulatedAdsNetwork::~SimulatedAdsNetwork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        listener_ = nullptr;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

SimulatedAdsNetwork::Settings SimulatedAdsNetwork::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

void SimulatedAdsNetwork::SetRewarded(RewardedEnd e) {
    bool available;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settings_.rewarded = e;
        // However the next showing ends, an ad is there to be shown (a failing one fails when
        // shown); only the fill rate leaves the network without one.
        available = rewardedAvailable_ || settings_.fillRate > 0;
        // Only a change is announced, so picking another ending for an ad that is already there
        // stays silent.
        if (available == rewardedAvailable_) return;
        rewardedAvailable_ = available;
    }
    Record("availability", "rewarded", "", available ? "available" : "unavailable");
    Later([available](NetworkListener& l) { l.OnRewardedAvailability(available); });
}

// Show makes an ad ready at once, without a load or a fill roll. Fail takes a loaded ad away
// without telling the listener.
void SimulatedAdsNetwork::SetInterstitial(InterstitialEnd e) {
    bool loaded;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settings_.interstitial = e;
        loaded = e == InterstitialEnd::Show;
        if (loaded == interstitialLoaded_) return;
        interstitialLoaded_ = loaded;
    }
    if (loaded) {
        Record("interstitial_ready", "interstitial", "");
        Later([](NetworkListener& l) { l.OnInterstitialReady(); });
    }
}

// In threaded mode this must not be called from inside a callback: the worker holds callMutex_
// there, and the call would wait for itself.
void SimulatedAdsNetwork::SetListener(NetworkListener* listener) {
    // Waits for a callback under way on the worker: once this returns, the old listener may go.
    std::lock_guard<std::mutex> calling(callMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = listener;
}

void SimulatedAdsNetwork::Init(const std::string& appKey, AdUnit unit) {
    Record("init", UnitName(unit), "", "key " + MaskKey(appKey));
    if (unit == AdUnit::Rewarded) {
        bool available;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set before the answer goes out, so IsRewardedAvailable can already be true while the
            // announcement is still waiting out the latency.
            available = rewardedAvailable_ = Fills();
        }
        Later([this, available](NetworkListener& l) {
            Record("rewarded_availability", "rewarded", "", available ? "available" : "unavailable");
            l.OnRewardedAvailability(available);
        });
    }
}

// The caller holds mutex_, which guards rng_. The roll lies in [0, 1), so a rate of 1 always fills
// and 0 never does. From seed 1 the first state is 1103527590, its middle 16 bits are 50814 and
// the roll is about 0.775: a rate of 0.8 fills, 0.7 does not.
bool SimulatedAdsNetwork::Fills() {
    // A small fixed generator: the same seed gives the same fills on every machine.
    rng_ = rng_ * 1103515245u + 12345u;
    double roll = double((rng_ >> 8) & 0xFFFF) / 65536.0;
    return roll < settings_.fillRate;
}

void SimulatedAdsNetwork::LoadInterstitial() {
    Record("load", "interstitial", "");
    bool filled;
    int error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With Fail set no roll is drawn, so the sequence stays where it was for the next load.
        filled = settings_.interstitial == InterstitialEnd::Show && Fills();
        error = settings_.loadError;
    }
    Later([this, filled, error](NetworkListener& l) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Changes only when the answer arrives, so the ad is not ready during the latency. An
            // unfilled load also clears an ad loaded earlier.
            interstitialLoaded_ = filled;
        }
        if (filled) {
            Record("interstitial_ready", "interstitial", "");
            l.OnInterstitialReady();
        } else {
            Record("interstitial_load_failed", "interstitial", "", "error " + std::to_string(error));
            l.OnInterstitialLoadFailed(error);
        }
    });
}

bool SimulatedAdsNetwork::IsInterstitialReady() {
    std::lock_guard<std::mutex> lock(mutex_);
    return interstitialLoaded_;
}

void SimulatedAdsNetwork::ShowInterstitial(const std::string& placement) {
    Record("show", "interstitial", placement);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With nothing loaded, the request is recorded but no callback follows.
        if (!interstitialLoaded_) return;
        // A loaded ad is good for one showing; the next needs another load.
        interstitialLoaded_ = false;
        ++shownInterstitials_;
        if (awaitViewer_) {
            showing_ = true;
            showingRewarded_ = false;
            showingPlacement_ = placement;
            return;
        }
    }
    Later([this, placement](NetworkListener& l) {
        Record("interstitial_closed", "interstitial", placement);
        l.OnInterstitialClosed();
    });
}

bool SimulatedAdsNetwork::IsRewardedAvailable() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rewardedAvailable_;
}

void SimulatedAdsNetwork::ShowRewarded(const std::string& placement) {
    Record("show", "rewarded", placement);
    RewardedEnd end;
    int error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Showing without an available ad ends as a failure, whatever the settings say. Unlike an
        // interstitial, a showing leaves the availability as it was.
        end = rewardedAvailable_ ? settings_.rewarded : RewardedEnd::Fail;
        error = settings_.showError;
        if (end != RewardedEnd::Fail) ++shownRewarded_;
        // A failing ad never waits for the viewer. For one that waits, FinishShowing's watched
        // flag decides the reward in place of Complete or Skip.
        if (end != RewardedEnd::Fail && awaitViewer_) {
            showing_ = true;
            showingRewarded_ = true;
            showingPlacement_ = placement;
            return;
        }
    }
    Later([this, placement, end, error](NetworkListener& l) {
        if (end == RewardedEnd::Fail) {
            Record("rewarded_show_failed", "rewarded", placement, "error " + std::to_string(error));
            l.OnRewardedShowFailed(error);
            return;
        }
        // The reward comes before the close, so a listener knows at the close whether it was
        // earned. Skip reports the close alone.
        if (end == RewardedEnd::Complete) {
            Record("rewarded_rewarded", "rewarded", placement);
            l.OnRewardedRewarded(placement);
        }
        Record("rewarded_closed", "rewarded", placement);
        l.OnRewardedClosed();
    });
}

void SimulatedAdsNetwork::FinishShowing(bool watched) {
    bool rewarded;
    std::string placement;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!showing_) return;
        // Cleared before the answer goes out, so a second call does nothing and the listener may
        // start another showing from its callback.
        showing_ = false;
        rewarded = showingRewarded_;
        placement = showingPlacement_;
    }
    Later([this, rewarded, placement, watched](NetworkListener& l) {
        if (!rewarded) {
            Record("interstitial_closed", "interstitial", placement);
            l.OnInterstitialClosed();
            return;
        }
        if (watched) {
            Record("rewarded_rewarded", "rewarded", placement);
            l.OnRewardedRewarded(placement);
        }
        Record("rewarded_closed", "rewarded", placement);
        l.OnRewardedClosed();
    });
}

void SimulatedAdsNetwork::LoadBanner(BannerSize size, BannerEdge edge, const std::string& placement) {
    Record("load", "banner", placement,
           std::string(size == BannerSize::Smart ? "smart" : size == BannerSize::Rectangle ? "rectangle" : "banner") +
               (edge == BannerEdge::Top ? " top" : " bottom"));
    bool filled;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        filled = Fills();
    }
    // The listener has no banner failure callback, so an unfilled load ends here without an
    // answer.
    if (!filled) return;
    Later([this, placement](NetworkListener& l) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bannerLoaded_ = true;
        }
        Record("banner_loaded", "banner", placement);
        l.OnBannerLoaded();
    });
}

void SimulatedAdsNetwork::DisplayBanner() { Record("display", "banner", ""); }

void SimulatedAdsNetwork::DestroyBanner() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bannerLoaded_ = false;
    }
    Record("destroy", "banner", "");
}

void SimulatedAdsNetwork::OnPause(bool paused) { Record(paused ? "pause" : "resume", "", ""); }

void SimulatedAdsNetwork::ValidateIntegration() { Record("validate_integration", "", "", "ok"); }

// Without threading, f runs before this returns, so callers must finish their own state changes
// first. With no listener f is skipped altogether, along with the flags and records it would have
// set.
void SimulatedAdsNetwork::Later(std::function<void(NetworkListener&)> f) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (settings_.threaded) {
        pending_.push_back(std::move(f));
        lock.unlock();
        wake_.notify_all();
        return;
    }
    NetworkListener* l = listener_;
    // Released before the call because f locks mutex_ again, and so may requests the listener
    // makes.
    lock.unlock();
    if (l) f(*l);
}

// Delivers answers one by one in request order, each after its own latency: at 0.5 seconds, two
// queued together arrive after about 0.5 and 1 second.
void SimulatedAdsNetwork::Worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (stop_) return;
        auto latency = std::chrono::duration<double>(settings_.latencySeconds);
        // Latency of a simulated network, not a test wait: woken early only to stop.
        if (wake_.wait_for(lock, latency, [this] { return stop_; })) return;
        auto f = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        {
            std::lock_guard<std::mutex> calling(callMutex_);
            NetworkListener* l = nullptr;
            {
                std::lock_guard<std::mutex> inner(mutex_);
                // Read while callMutex_ is held, so SetListener cannot return between this read
                // and the end of the call.
                l = listener_;
            }
            if (l) f(*l);
        }
        lock.lock();
    }
}

// Runs on the caller's thread or the worker. The two locks are taken one after the other, never
// together, so file writes do not hold up the network's state.
void SimulatedAdsNetwork::Record(const std::string& call, const std::string& unit, const std::string& placement,
                                 const std::string& extra) {
    if (root_.empty()) return;
    int64_t now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (settings_.threaded) {
            now = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        } else {
            now = eng::Clock::UtcNow();
        }
    }
    nlohmann::json line = {{"time", eng::Clock::Format(now) + "Z"}, {"call", call}, {"ad_unit", unit},
                           {"placement", placement}};
    if (!extra.empty()) line["detail"] = extra;
    // Invalid UTF-8 is replaced here; by default dump would throw on it.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Lines from both threads never interleave; the data folder checks what it appends to.
    std::lock_guard<std::mutex> lock(recordMutex_);
    eng::DataFolder::AppendIn(root_, kRecordFile, text);
}

}  // namespace sdk::ads
