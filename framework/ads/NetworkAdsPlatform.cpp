/*
 * Turns an ad network's callbacks into the plain events of IAdsPlatform. The callbacks only set
 * flags or queue closures under mutex_; Tick, called on the main thread, collects them, makes the
 * follow-up network calls and delivers the queue in batches after a short delay. A banner travels
 * from ShowBanner through OnBannerLoaded to Tick, which displays it if it is still wanted. The
 * stand-by platform at the end works without a network and logs a warning on each call.
 */
#include "framework/ads/NetworkAdsPlatform.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/presentation/ScreenUtility.h"

namespace Corvane::Ads {

const char* Name(BANNER_POS p) {
    switch (p) {
        case BANNER_POS::TOP: return "TOP";
        case BANNER_POS::BOTTOM: return "BOTTOM";
        case BANNER_POS::NONE: return "NONE";
    }
    // Reached by a value outside the enum, which is possible because these are stored as integers.
    return "NONE";
}

const char* Name(BANNER_TYPE t) {
    switch (t) {
        case BANNER_TYPE::BANNER: return "BANNER";
        case BANNER_TYPE::SMART: return "SMART";
        case BANNER_TYPE::RECTANGLE: return "RECTANGLE";
        case BANNER_TYPE::NONE: return "NONE";
    }
    return "NONE";
}

// _network refers to the object _networkOwner holds, so the pointer must not be null and
// _networkOwner must be declared first: members initialise in declaration order.
NetworkAdsPlatform::NetworkAdsPlatform(std::shared_ptr<sdk::ads::AdsNetwork> network, Settings settings)
    : _networkOwner(std::move(network)), _network(*_networkOwner), _settings(std::move(settings)) {}

// The network is shared and may outlive this object, so it must stop calling the listener.
NetworkAdsPlatform::~NetworkAdsPlatform() { _network.SetListener(nullptr); }

void NetworkAdsPlatform::Init(bool) {
    const eng::DeviceInfo& device = eng::Platform::device();
    _appId = device.platform == eng::PlatformName::Android ? _settings.AppIDAndroid
             : device.platform == eng::PlatformName::IOS   ? _settings.AppIDIos
                                                           : std::string();
    // Registered before the first Init and load, so that no early callback is missed.
    _network.SetListener(this);
    if (device.developmentBuild) _network.ValidateIntegration();
    using sdk::ads::AdUnit;
    _network.Init(_appId, AdUnit::Interstitial);
    _network.LoadInterstitial();
    _network.Init(_appId, AdUnit::Banner);
    _network.Init(_appId, AdUnit::Rewarded);
    _network.Init(_appId, AdUnit::Offerwall);
    eng::Log::Info("IronSourceService Initialized");
}

bool NetworkAdsPlatform::IsInterstitialReady() { return _network.IsInterstitialReady(); }

void NetworkAdsPlatform::ShowInterstitial(const std::string& adsPlaceName) {
    if (_network.IsInterstitialReady()) _network.ShowInterstitial(adsPlaceName);
}

bool NetworkAdsPlatform::IsRewardedReady() { return _network.IsRewardedAvailable(); }

// With no ad available this returns without raising an event, so a caller that waits for an
// outcome has to check IsRewardedReady first.
void NetworkAdsPlatform::ShowRewarded(const std::string& adsPlaceName) {
    eng::Log::Info("IronSourceService ShowRewardedAd");
    if (!_network.IsRewardedAvailable()) {
        eng::Log::Info("Reward ad is not available yet");
        return;
    }
    // Raised before the lock is taken: a handler may call back into methods that lock mutex_,
    // which is not recursive.
    RewardStarted.Invoke();
    std::lock_guard<std::mutex> lock(mutex_);
    // The video starts with the next batch, so that the screen can settle first.
    Defer([this, adsPlaceName] {
        {
            std::lock_guard<std::mutex> inner(mutex_);
            _rewardWasGetted = false;
            _rewardedOpen = true;
        }
        // Called with the lock released, because the network may answer at once through a callback
        // that takes mutex_. The flags are set beforehand so that such an answer finds the showing
        // open.
        _network.ShowRewarded(adsPlaceName);
    });
}

void NetworkAdsPlatform::ShowBanner(BANNER_TYPE bannerType, BANNER_POS bannerPosition, const std::string& adsPlaceName) {
    eng::Log::Info(std::string("IronSourceService ShowBanner bannerPosition ") + Name(bannerPosition) + " bannerType " +
                   Name(bannerType));
    if (_bannerLoaded == bannerType && bannerType != BANNER_TYPE::NONE) {
        if (!_bannerShowed) {
            Display();
            return;
        }
        HideBanners();
    } else if (_bannerShowed) {
        HideBanners();
    }
    using sdk::ads::BannerEdge;
    using sdk::ads::BannerSize;
    BannerSize size = bannerType == BANNER_TYPE::RECTANGLE ? BannerSize::Rectangle
                      : bannerType == BANNER_TYPE::SMART   ? BannerSize::Smart
                                                           : BannerSize::Banner;
    // These fields follow the HideBanners calls above, which reset them. A banner on show is
    // destroyed even when the type is the same, since its edge or placement may differ.
    _bannerShowedPosition = bannerPosition;
    _bannerShowedType = bannerType;
    _bannerLoading = true;
    // Every position other than TOP loads at the bottom edge.
    _network.LoadBanner(size, bannerPosition == BANNER_POS::TOP ? BannerEdge::Top : BannerEdge::Bottom, adsPlaceName);
}

void NetworkAdsPlatform::Display() {
    eng::Log::Info("IronSourceService DisplayBanner");
    _network.DisplayBanner();
    _bannerShowed = true;
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued after _bannerShowed is set, so that listeners reading GetBannerOffset get the new
    // height.
    Defer([this] { RectChanged.Invoke(); });
}

void NetworkAdsPlatform::HideBanners() {
    eng::Log::Info("IronSourceService HideBanners ");
    _network.DestroyBanner();
    _bannerShowed = false;
    _bannerLoading = false;
    _bannerShowedPosition = BANNER_POS::NONE;
    _bannerShowedType = BANNER_TYPE::NONE;
    _bannerLoaded = BANNER_TYPE::NONE;
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops a load that has finished but has not yet been seen by Tick; one that finishes later is
    // stopped by _bannerLoading being false.
    _bannerArrived = false;
    Defer([this] { RectChanged.Invoke(); });
}

int NetworkAdsPlatform::BannerBaseHeight(BANNER_TYPE type, bool tablet) {
    switch (type) {
        case BANNER_TYPE::SMART: return tablet ? 115 : 50;
        case BANNER_TYPE::RECTANGLE: return 250;
        default: return 50;
    }
}

std::optional<BannerOffsets> NetworkAdsPlatform::GetBannerOffset() {
    int base = BannerBaseHeight(_bannerShowedType, Utils::ScreenUtility::IsTablet());
    // Base heights are in units of 1/160 inch, with 5 added as a margin. At 320 dpi a standard
    // banner takes 320 / 160 * 55 = 110 pixels. A fraction is cut off, and an edge without a
    // banner reports 0.
    int offset = int(std::floor(eng::Screen::dpi() / 160.0f * float(base + 5)));
    return BannerOffsets{{BANNER_POS::TOP, _bannerShowed && _bannerShowedPosition == BANNER_POS::TOP ? offset : 0},
                         {BANNER_POS::BOTTOM, _bannerShowed && _bannerShowedPosition == BANNER_POS::BOTTOM ? offset : 0}};
}

void NetworkAdsPlatform::OnPause(bool paused) { _network.OnPause(paused); }

bool NetworkAdsPlatform::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // _invoking covers the time when the batch has left the queue but is still running. A
    // scheduled interstitial retry does not count as pending.
    return _invoking || !_delayedAction.empty() || _reloadInterstitial || _bannerArrived;
}

// Does not lock: the caller must already hold mutex_, and locking again here would deadlock.
void NetworkAdsPlatform::Defer(std::function<void()> f) { _delayedAction.push_back(std::move(f)); }

void NetworkAdsPlatform::Tick(float dt) {
    bool reload = false, bannerArrived = false, hasDelayed = false;
    {
        // Flags are taken and cleared under the lock but acted on after it, since the network
        // calls below may trigger callbacks that lock mutex_ themselves.
        std::lock_guard<std::mutex> lock(mutex_);
        reload = _reloadInterstitial;
        _reloadInterstitial = false;
        // A negative value means no retry is scheduled. A retry falling due together with a reload
        // after closing leads to one load.
        if (_retryIn >= 0) {
            _retryIn -= dt;
            if (_retryIn <= 0) {
                _retryIn = -1;
                reload = true;
            }
        }
        bannerArrived = _bannerArrived;
        _bannerArrived = false;
        hasDelayed = !_delayedAction.empty();
    }
    if (reload) _network.LoadInterstitial();
    if (bannerArrived && _bannerLoading) {
        _bannerLoading = false;
        _bannerLoaded = _bannerShowedType;
        Display();
    }
    // The tick that first finds queued work only starts the wait; later ticks count it down. If
    // the delay were 0.1 s with frames of 0.04 s, the batch would run on the third tick after that
    // one.
    if (!_invoking) {
        if (!hasDelayed) return;
        _invoking = true;
        _wait = kDeliveryDelay;
        return;
    }
    _wait -= dt;
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    if (_wait > 1e-4f) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // _running is empty here, so the swap empties the queue. The closures run without the lock
        // because they may queue more work, which then waits for a batch of its own.
        _running.swap(_delayedAction);
    }
    for (auto& f : _running) f();
    _running.clear();
    _invoking = false;
}

void NetworkAdsPlatform::OnInterstitialReady() {
    std::lock_guard<std::mutex> lock(mutex_);
    Defer([this] { InterstitialReady.Invoke(); });
}

void NetworkAdsPlatform::OnInterstitialClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a flag, so that the next load starts from Tick and not inside the network's callback.
    _reloadInterstitial = true;
}

void NetworkAdsPlatform::OnInterstitialLoadFailed(int) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each failure sets the full delay again, so retries go on until a load succeeds.
    _retryIn = kRetryDelay;
}

void NetworkAdsPlatform::OnRewardedAvailability(bool available) {
    // Losing availability is not reported; whoever heard RewardReady must ask IsRewardedReady
    // before showing.
    if (!available) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Defer([this] { RewardReady.Invoke(); });
}

// A showing ends with its first terminal callback; a second report of the reward, or a
// close after a failure, belongs to no showing and is dropped.
void NetworkAdsPlatform::OnRewardedRewarded(const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!_rewardedOpen || _rewardWasGetted) return;
    // The showing stays open until its close arrives, and this flag stops that close from being
    // reported as a cancellation.
    _rewardWasGetted = true;
    Defer([this] { RewardCompleted.Invoke(); });
}

void NetworkAdsPlatform::OnRewardedClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!_rewardedOpen) return;
    _rewardedOpen = false;
    if (!_rewardWasGetted) Defer([this] { RewardCanceled.Invoke(); });
}

void NetworkAdsPlatform::OnRewardedShowFailed(int) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!_rewardedOpen) return;
    _rewardedOpen = false;
    if (!_rewardWasGetted) Defer([this] { RewardErrorShowed.Invoke(); });
}

void NetworkAdsPlatform::OnBannerLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    _bannerArrived = true;
}

namespace {
void Missed() { eng::Log::Warning("Missed SDK_ADMOB in script defined symbols"); }
}  // namespace

void StandByAdsPlatform::Init(bool) { Missed(); }
bool StandByAdsPlatform::IsInterstitialReady() {
    Missed();
    return true;
}
void StandByAdsPlatform::ShowInterstitial(const std::string&) { Missed(); }
bool StandByAdsPlatform::IsRewardedReady() {
    Missed();
    return true;
}
// Completes inside the call and without RewardStarted, so the caller must have stored its request
// beforehand, as AdsManager::ShowRewarded does.
void StandByAdsPlatform::ShowRewarded(const std::string&) {
    Missed();
    RewardCompleted.Invoke();
}
bool StandByAdsPlatform::IsBannerReady() {
    Missed();
    return false;
}
void StandByAdsPlatform::ShowBanner(BANNER_TYPE, BANNER_POS, const std::string&) { Missed(); }
void StandByAdsPlatform::HideBanners() { Missed(); }
std::optional<BannerOffsets> StandByAdsPlatform::GetBannerOffset() {
    Missed();
    return std::nullopt;
}

}  // namespace Corvane::Ads
