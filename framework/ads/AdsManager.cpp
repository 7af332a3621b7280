/*
 * Stands between the app and one ads platform: a request passes the enable flags, the placement
 * lists and, for interstitials, a timer before it reaches the platform. Start subscribes to the
 * platform's events and then initialises it, Update feeds it unscaled time, and its reports come
 * back through the On... handlers as events, callbacks, analytics and payouts. A rewarded request
 * lives in a single slot, _requestOpen with its two callbacks, which TakeRequest empties, so the
 * first terminal report settles it. On a test device Start stops early and the manager stays
 * inert.
 */
#include "framework/ads/AdsManager.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Prefs.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/economy/CurrencyManager.h"

namespace Corvane::Ads {

// An absent setting means no, and only the exact lowercase text counts, so "True" or "1" do not.
// The setting is read again on each call, which is why the show methods ask here as well as
// testing _inert: a switch made after Start still stops them.
bool AdsManager::IsTestDevice() {
    auto v = eng::Platform::ReadSystemSetting(kTestDeviceSetting);
    return v && *v == "true";
}

void AdsManager::Start() {
    eng::Log::Info("AdsManager: Start");
    _started = true;
    if (IsTestDevice()) {
        _inert = true;
        return;
    }
    _currencyManager = ServiceLocator::GetRef<Currency::CurrencyManager>(true);
    _analyticsManager = ServiceLocator::GetRef<Analytics::IAnalyticsManager>(true);
    _adsPlatform = AdsPlatformObject.get();
    if (_adsPlatform) {
        _subscriptions.push_back(_adsPlatform->RewardReady.Subscribe([this] { OnAnyRewardReady(); }));
        _subscriptions.push_back(_adsPlatform->InterstitialReady.Subscribe([this] { OnAnyInterstitialReady(); }));
        _subscriptions.push_back(_adsPlatform->RewardStarted.Subscribe([this] { OnRewardStarted(); }));
        _subscriptions.push_back(_adsPlatform->RewardCompleted.Subscribe([this] { OnRewardCompleted(); }));
        _subscriptions.push_back(_adsPlatform->RewardErrorShowed.Subscribe([this] { OnRewardErrorShowed(); }));
        _subscriptions.push_back(_adsPlatform->RewardCanceled.Subscribe([this] { OnRewardCanceled(); }));
        _subscriptions.push_back(_adsPlatform->RectChanged.Subscribe([this] { RectChanged.Invoke(); }));
        // The network wants to know when the app goes to the background and comes back.
        _subscriptions.push_back(eng::Engine::applicationPause().Subscribe([this](bool paused) {
            if (_adsPlatform) _adsPlatform->OnPause(paused);
        }));
        // Init comes after the subscriptions, so an event raised from inside it already finds its
        // handler.
        _adsPlatform->Init(false);
    } else {
        eng::Log::Warning("AdsManager: no ads platform");
    }
    // Any positive balance of this currency turns interstitials and banners off. The configured
    // check goes first so that GetCurrency is not asked about an unknown id, and the block follows
    // the platform setup because DisableAd may need _adsPlatform to hide banners.
    if (auto* cm = _currencyManager.get()) {
        if (cm->IsCurrencyTypeConfigured(_currencyDisabledAds) && cm->GetCurrency(_currencyDisabledAds) > 0) DisableAd();
    }
}

void AdsManager::DeclareFields(eng::FieldList& f) {
    f.Add("_interstitialEnabled", &_interstitialEnabled);
    f.Add("_interstitialInterval", &_interstitialInterval, 0, 86400);  // at most one a day
}

// Unscaled time keeps both the platform and the interval running while the game is frozen. The
// platform ticks first, so handlers it calls see the interstitial timer as the previous frame left
// it.
void AdsManager::Update() {
    if (_inert) return;
    if (_adsPlatform) _adsPlatform->Tick(eng::Time::unscaledDeltaTime());
    if (_timerInterstitial > 0) _timerInterstitial -= eng::Time::unscaledDeltaTime();
}

void AdsManager::OnDestroy() {
    // Unsubscribing first keeps anything the failure callback sets off in the platform from
    // reaching the handlers of an object being destroyed.
    _subscriptions.clear();
    // A caller still waiting must hear that no ad will come.
    std::function<void()> success, failure;
    if (TakeRequest(success, failure) && failure) failure();
}

// Rewarded ads are left alone, since _rewardedEnabled does not change here. Clearing
// _bannerEnabled first also makes a repeated call skip the hiding.
void AdsManager::DisableAd() {
    _interstitialEnabled = false;
    if (_bannerEnabled) {
        _bannerEnabled = false;
        HideBanners();
    }
}

std::optional<BannerOffsets> AdsManager::GetBannerOffsets() {
    if (_inert || !_adsPlatform) return std::nullopt;
    return _adsPlatform->GetBannerOffset();
}

// Not a pure query: a refusal for too few clicks advances the placement's counter. With
// ClicksNeedToShow 3, calls one to three return false and raise the counter to 3, and call four
// passes. Calls refused by the switch or the timer return earlier and count nothing, and an empty
// name skips the placement rules altogether.
bool AdsManager::InterstitialRuleCheck(const std::string& place) {
    if (!_interstitialEnabled) {
        eng::Log::Info("AdsManager: interstitials are disabled");
        return false;
    }
    if (_timerInterstitial > 0) {
        eng::Log::Info("AdsManager: interstitial interval has not passed");
        return false;
    }
    if (place.empty()) return true;
    // Counters match placements by index. Resizing keeps the counts already collected and starts
    // added entries at 0.
    if (_interstitialClickCounters.size() != _adsPlacesInterstitial.size())
        _interstitialClickCounters.resize(_adsPlacesInterstitial.size(), 0);
    bool found = false;
    for (size_t i = 0; i < _adsPlacesInterstitial.size(); ++i) {
        const auto& p = _adsPlacesInterstitial[i];
        // The loop does not stop at the first match, so all entries sharing a name must pass. Two
        // enabled entries that need 2 clicks each refuse four calls, two per counter, before the
        // fifth passes.
        if (p.Name != place) continue;
        if (!p.Enabled) return false;
        found = true;
        if (p.ClicksNeedToShow >= 1 && _interstitialClickCounters[i] < p.ClicksNeedToShow) {
            ++_interstitialClickCounters[i];
            return false;
        }
    }
    if (!found) eng::Log::Warning("AdsManager: Intertstitial Place with name (" + place + ") was not founded");
    return found;
}

bool AdsManager::IsAnyInterstitialReady(const std::string& place, bool) {
    if (_inert || !_started) return false;
    // The rules run before the platform is asked, so a query with a name can advance that
    // placement's click counter even when no ad is loaded.
    return InterstitialRuleCheck(place) && _adsPlatform && _adsPlatform->IsInterstitialReady();
}

void AdsManager::ShowInterstitial(const std::string& place) {
    eng::Log::Info("AdsManager: ShowInterstitial ");
    if (_inert || !_started || IsTestDevice()) return;
    if (!InterstitialRuleCheck(place)) return;
    if (!_adsPlatform || !_adsPlatform->IsInterstitialReady()) {
        eng::Log::Warning("AdsManager: no any interstitial ads ready");
        return;
    }
    _adsPlatform->ShowInterstitial(place);
    ++_interstitialsShown;
    InterstitialShowed.Invoke();
    // The interval starts when the platform has been asked to show; refused attempts return
    // earlier and leave the timer as it was.
    _timerInterstitial = _interstitialInterval;
    Send("pl_ads_insterstitial_showed", place);
}

// An empty name asks for the global switch alone. A named placement must be listed, and one
// disabled entry among duplicates is enough to refuse it.
bool AdsManager::RewardedRuleCheck(const std::string& place) {
    if (!_rewardedEnabled) return false;
    if (place.empty()) return true;
    bool found = false;
    for (const auto& p : _adsPlacesRewarded) {
        if (p.Name != place) continue;
        if (!p.Enabled) return false;
        found = true;
    }
    if (!found) eng::Log::Warning("AdsManager: Reward Place with name (" + place + ") was not founded");
    return found;
}

bool AdsManager::IsAnyRewardedReady(const std::string& place) {
    if (_inert || !_started) return false;
    return RewardedRuleCheck(place) && _adsPlatform && _adsPlatform->IsRewardedReady();
}

// Closes the slot before the caller runs either callback, so a callback may open a new request and
// a repeated report finds nothing to settle. The members are set to null because a moved-from
// std::function has an unspecified state. When no request is open the outputs stay untouched.
bool AdsManager::TakeRequest(std::function<void()>& success, std::function<void()>& failure) {
    if (!_requestOpen) return false;
    _requestOpen = false;
    success = std::move(_currentOnSuccess);
    failure = std::move(_currentOnFailure);
    _currentOnSuccess = nullptr;
    _currentOnFailure = nullptr;
    return true;
}

void AdsManager::ShowRewarded(const std::string& place, const std::string& customReward, std::function<void()> onSuccess,
                              std::function<void()> onFailure) {
    eng::Log::Info(std::string("AdsManager: ShowRewarded : _rewardedEnabled ") + (_rewardedEnabled ? "True" : "False"));
    // Every path that cannot show tells the caller, so that nobody waits for an ad that never comes.
    if (_inert || !_started || IsTestDevice() || !RewardedRuleCheck(place)) {
        if (onFailure) onFailure();
        return;
    }
    // One showing at a time: a request still open is given up in favour of the new one.
    std::function<void()> oldSuccess, oldFailure;
    if (TakeRequest(oldSuccess, oldFailure) && oldFailure) oldFailure();
    if (!_adsPlatform || !_adsPlatform->IsRewardedReady()) {
        eng::Log::Warning("AdsManager: no any reward ads ready");
        RewardErrorShowed.Invoke(place);
        if (onFailure) onFailure();
        return;
    }
    // The slot has to be filled before the platform is called, because the platform may raise its
    // events inside ShowRewarded. OnRewardStarted and the terminal handlers drop a report that
    // finds no open request, and the callbacks can therefore run before this method returns.
    _currentAdsPlace = place;
    _currentCustomReward = customReward;
    _currentOnSuccess = std::move(onSuccess);
    _currentOnFailure = std::move(onFailure);
    _requestOpen = true;
    ++_rewardedShown;
    _adsPlatform->ShowRewarded(place);
    // The date records the attempt, whatever its outcome, and only for placements with an
    // interval. It is local time because GetTimeForRewardedReady compares it with LocalNow.
    const AdsPlaceRewarded* p = LastRewarded(place);
    if (p && p->MinutesInterval > 0)
        eng::Prefs::SetString(kRewardDateKey + place, eng::Clock::Format(eng::Clock::LocalNow()));
}

void AdsManager::OnRewardStarted() {
    if (!_requestOpen) return;
    _isAdsShowedNow = true;
    RewardStarted.Invoke(_currentAdsPlace);
    Send("pl_ads_rewarded_showed", _currentAdsPlace);
}

void AdsManager::OnRewardCompleted() {
    std::function<void()> success, failure;
    if (!TakeRequest(success, failure)) return;  // a second report, or nobody asked
    _isAdsShowedNow = false;
    // Copied because a listener or the success callback may start another request and overwrite
    // _currentAdsPlace, while the payout and the analytics still belong to this one.
    std::string place = _currentAdsPlace;
    RewardCompleted.Invoke(place, _currentCustomReward);
    if (success) success();
    // The currency is paid after the event and the success callback, so code running in those
    // still sees the balance without this reward.
    PayReward(place);
    Send("pl_ads_rewarded_complete", place);
}

void AdsManager::OnRewardCanceled() {
    std::function<void()> success, failure;
    if (!TakeRequest(success, failure)) return;
    // Lowered before the listeners and the failure callback run, so that they already find the
    // showing over.
    _isAdsShowedNow = false;
    RewardCanceled.Invoke(_currentAdsPlace);
    if (failure) failure();
    Send("pl_ads_rewarded_canceled", _currentAdsPlace);
}

// Ends the request as a cancellation does, but sends no analytics event.
void AdsManager::OnRewardErrorShowed() {
    std::function<void()> success, failure;
    if (!TakeRequest(success, failure)) return;
    _isAdsShowedNow = false;
    RewardErrorShowed.Invoke(_currentAdsPlace);
    if (failure) failure();
}

// The platform's report is only a prompt: the event goes out if the rewarded switch is on and the
// platform still has an ad.
void AdsManager::OnAnyRewardReady() {
    if (RewardedRuleCheck("") && _adsPlatform && _adsPlatform->IsRewardedReady()) RewardReady.Invoke();
}

void AdsManager::OnAnyInterstitialReady() {
    // The empty name returns before the click counters, so this check uses up no clicks. A report
    // that arrives while the interval is running is not passed on.
    if (IsAnyInterstitialReady("")) InterstitialReady.Invoke();
}

void AdsManager::Send(const char* eventKey, const std::string& place) {
    auto* a = _analyticsManager.get();
    if (!a) return;
    auto params = std::make_shared<Analytics::AnalyticsParameters>();
    (*params)["pr_placement"] = place;
    a->CustomEvent(eventKey, 0, params);
}

// Pays what the last entry of that name lists; an unlisted placement pays nothing.
void AdsManager::PayReward(const std::string& place) {
    auto* cm = ServiceLocator::Get<Currency::CurrencyManager>(true);
    const AdsPlaceRewarded* p = LastRewarded(place);
    if (!cm || !p) return;
    for (const auto& r : p->RewardCurrency) cm->AddCurrency(r.currencyId, r.count, "ads", "ads", place);
}

// With duplicate names the last entry wins: of two entries paying 5 and 10, the one paying 10 is
// used. The pointer leads into _adsPlacesRewarded, so it must not be kept across a change to that
// list.
const AdsPlaceRewarded* AdsManager::LastRewarded(const std::string& place) const {
    const AdsPlaceRewarded* last = nullptr;
    for (const auto& p : _adsPlacesRewarded)
        if (p.Name == place) last = &p;
    return last;
}

std::chrono::seconds AdsManager::GetTimeForRewardedReady(const std::string& place) {
    if (IsAnyRewardedReady(place)) return std::chrono::seconds(0);
    const AdsPlaceRewarded* p = LastRewarded(place);
    int interval = p ? p->MinutesInterval : 0;
    if (interval > 0) {
        // A date that does not read back (a changed format, a hand edit) counts as absent.
        auto stored = eng::Clock::Parse(eng::Prefs::GetString(kRewardDateKey + place));
        if (!stored) return std::chrono::seconds(0);
        // Shown at 12:00 with a 30 minute interval and asked at 12:10, this gives 1800 - 600 =
        // 1200 seconds. The result turns negative once the interval is over but the ad is
        // unavailable for another reason, so callers need to expect values below zero.
        return std::chrono::seconds(*stored + int64_t(interval) * 60 - eng::Clock::LocalNow());
    }
    int64_t now = eng::Clock::UtcNow();
    // Without an interval the wait runs to the next UTC midnight. The second modulo keeps the
    // remainder within 0 to 86399 for negative times too: 90000 is 3600 into its day and leaves
    // 82800. Exactly at midnight the answer is 86400, not 0.
    int64_t intoDay = ((now % 86400) + 86400) % 86400;
    return std::chrono::seconds(86400 - intoDay);
}

std::string AdsManager::GetAdsPlaceRewardString(const std::string& place) {
    const AdsPlaceRewarded* p = LastRewarded(place);
    return p ? p->Reward : "";
}

int AdsManager::GetAdsPlaceRewardInt(const std::string& place) {
    std::string s = GetAdsPlaceRewardString(place);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number: "50" gives 50, while "50 coins", "+5", an empty text or a
    // value beyond int give 0. A result of 0 therefore does not tell a missing reward from a
    // reward of zero.
    if (ec != std::errc() || end != s.data() + s.size()) return 0;
    return v;
}

std::optional<std::vector<CurrencyConfig>> AdsManager::GetAdsPlaceRewardCurrency(const std::string& place) {
    const AdsPlaceRewarded* p = LastRewarded(place);
    // No value means an unknown placement; a known one without currencies returns an empty list.
    if (!p) return std::nullopt;
    return p->RewardCurrency;
}

bool AdsManager::IsBannerReady(const std::string& place) {
    if (_inert || !_started || !_bannerEnabled) return false;
    if (!place.empty()) {
        bool found = false;
        for (const auto& p : _adsPlacesBanner) {
            if (p.Name != place) continue;
            if (!p.Enabled) return false;
            found = true;
        }
        if (!found) {
            eng::Log::Warning("AdsManager: Banner Place with name (" + place + ") was not founded");
            return false;
        }
    }
    // A missing platform counts as not ready, and ShowBanner relies on that when it uses
    // _adsPlatform without a test of its own.
    return _adsPlatform && _adsPlatform->IsBannerReady();
}

void AdsManager::ShowBanner(const std::string& place) {
    eng::Log::Info(std::string("AdsManager ShowBanner _bannerEnabled ") + (_bannerEnabled ? "True" : "False") +
                   " adsPlaceName " + place);
    if (!IsBannerReady(place) || IsTestDevice()) return;
    BANNER_TYPE type = BANNER_TYPE::BANNER;
    BANNER_POS pos = BANNER_POS::BOTTOM;
    // The last matching entry decides type and position, and a name without an entry keeps the
    // standard banner at the bottom. The enabled test matters for an empty name, which
    // IsBannerReady does not look up in the list.
    for (const auto& p : _adsPlacesBanner) {
        if (p.Name != place) continue;
        if (!p.Enabled) return;
        type = p.BannerType;
        pos = p.Position;
    }
    _adsPlatform->ShowBanner(type, pos, place);
    _currentBannerAdsPlace = place;
    _bannerShowed = true;
    BannerShowed.Invoke();
    Send("pl_ads_banner_showed", place);
}

// _currentBannerAdsPlace keeps its value, so the name of the last banner survives hiding.
void AdsManager::HideBanners() {
    eng::Log::Info("AdsManager HideBanner");
    if (_inert || IsTestDevice() || !_adsPlatform) return;
    _adsPlatform->HideBanners();
    _bannerShowed = false;
}

IAdsManager::Counts AdsManager::counts() const {
    // Update can leave the timer slightly below zero, which is reported as 0. Busy also covers
    // platform answers that are queued but not yet delivered.
    return {float(_interstitialInterval), float(_timerInterstitial > 0 ? _timerInterstitial : 0.0), _interstitialsShown,
            _rewardedShown, _requestOpen || (_adsPlatform && _adsPlatform->Pending())};
}

}  // namespace Corvane::Ads
