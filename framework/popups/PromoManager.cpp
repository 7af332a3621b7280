/*
 * Decides which promotions may show at a placement and shows them one after another as popups.
 * CheckPromoPlacement filters the configurations into a queue sorted by priority, and NextPromo
 * takes one from its end, at once and again whenever the popup stack empties. Showing and
 * completing a promotion write dates and counters into _promoSaveVO, which CanBeShowed consults on
 * later checks. Start has to run first, since it fetches the managers and loads that record.
 */
#include "framework/popups/PromoManager.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/AnalyticsProperties.h"
#include "framework/analytics/IAnalyticsManager.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/SaveManager.h"
#include "framework/core/UrlEscape.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoDates.h"

namespace Corvane::Promo {

namespace {
using Analytics::AnalyticsEvents;
// Times here are in seconds: ActivePeriod, in minutes, is multiplied by this, and ShowInterval, in
// hours, by 60 times this.
constexpr int64_t kMinute = 60;

int64_t Now() { return eng::Clock::LocalNow(); }
std::string NowText() { return eng::Clock::Format(Now()); }

// A stored date-time that no longer parses counts as absent.
std::optional<int64_t> ParseStored(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return eng::Clock::Parse(text);
}
}  // namespace

// The order matters: Load reads through the save manager fetched here, and ResetExpiredCounters
// needs the completion dates that Load brings in.
void PromoManager::Start() {
    _popupManager = ServiceLocator::GetRef<Popups::PopupManager>();
    _saveManager = ServiceLocator::GetRef<Saves::SaveManager>();
    if (auto* save = _saveManager.get()) save->Register(this);
    if (auto* popups = _popupManager.get())
        allClosed_ = popups->PopupsAllClosedEvent.Subscribe([this] { NextPromo(); });
    Load();
    ResetExpiredCounters();
    CustomInitPromoTemplates();
}

void PromoManager::OnDestroy() {
    // Undoes the Register in Start, so the save manager does not keep a pointer to a destroyed
    // component.
    if (auto* save = _saveManager.get()) save->Unregister(this);
}

void PromoManager::Changed() {
    if (auto* save = _saveManager.get()) save->MarkDirty();
}

void PromoManager::Load() {
    Saves::SaveManager* save = _saveManager.get();
    std::string text = save ? save->LoadKeyAsJson(this, SAVE_KEY) : "";
    if (!text.empty()) {
        // Parsed into a separate record, so a corrupt text leaves the current one as it was and is
        // only reported.
        PromoSaveVO loaded;
        if (FromJson(text, loaded))
            _promoSaveVO = std::move(loaded);
        else
            save->ReportCorruptRecord(SaveId(), std::string(SAVE_KEY) + " is not a promotion record");
    }
    // After this block the install date is present and readable; without one CanBeShowed would
    // refuse every promotion. On a first start the count begins now, at day 0.
    if (_promoSaveVO.InstallDate.empty() || !ParseStored(_promoSaveVO.InstallDate)) {
        if (!_promoSaveVO.InstallDate.empty())
            eng::Log::Warning("PromoManager: the stored install date does not parse; counting from now");
        _promoSaveVO.InstallDate = NowText();
        Changed();
    }
}

void PromoManager::ResetExpiredCounters() {
    for (auto& c : PromoConfigs) {
        if (c.CompleteCounterResetDays <= 0) continue;
        auto done = StoredDate(_promoSaveVO.CompleteDates, c.PromoID);
        // More than the given number of whole days must have passed. With 7, a completion 7 days
        // and 23 hours ago counts as 7 and keeps its counter; at 8 full days it is reset.
        if (done && Dates::WholeDays(*done, Now()) > c.CompleteCounterResetDays) ResetCompleteCounterByID(c.PromoID);
    }
}

void PromoManager::CustomInitPromoTemplates() {
    eng::Log::Info("PromoManager CustomInitPromoTemplates");
    auto* popups = _popupManager.get();
    if (!popups) return;
    for (auto& c : PromoConfigs) {
        if (c.PopupID.empty()) continue;
        // The cast gives null both for an unknown PopupID and for a popup that does not implement
        // IPromo; either is skipped.
        if (auto* promo = dynamic_cast<IPromo*>(popups->GetPopupTemplate(c.PopupID))) promo->InitPromo(c);
    }
}

void PromoManager::CheckPromoPlacement(const std::string& placement, int gameLevel) {
    eng::Log::Info("PromoManager CheckPromoPlacement " + placement);
    _promoShowCount = 0;
    // A new check drops whatever was still queued from the previous placement and starts the count
    // afresh.
    _promosShowQueue.clear();
    _promoShowPlacement = placement;
    for (auto& c : PromoConfigs) {
        if (!c.Placements.empty() && std::find(c.Placements.begin(), c.Placements.end(), placement) == c.Placements.end())
            continue;
        bool shown = std::any_of(_showedInThisSession.begin(), _showedInThisSession.end(),
                                 [&](const PromoConfig& s) { return s.PromoID == c.PromoID; });
        if (c.OneTimeForSession && shown) continue;
        if (CanBeShowed(c, gameLevel)) _promosShowQueue.push_back(c);
    }
    // Sorted lowest first because NextPromo takes from the back. Among equal priorities the one
    // configured later shows first: A with 1, B with 5 and C with 5 appear as C, B, A.
    std::stable_sort(_promosShowQueue.begin(), _promosShowQueue.end(),
                     [](const PromoConfig& a, const PromoConfig& b) { return a.Priority < b.Priority; });
    NextPromo();
}

// Also runs when popups unrelated to promotions have all closed; an empty queue makes that a
// no-op.
void PromoManager::NextPromo() {
    if (_promosShowQueue.empty()) return;
    PromoConfig next = _promosShowQueue.back();
    _promosShowQueue.pop_back();
    ++_promoShowCount;
    // Counted before showing, so a limit of 2 with three queued shows two: the second call brings
    // the count to 2 and drops the third.
    if (_promoShowCount >= MaxPromoShowCount) _promosShowQueue.clear();
    ShowPromo(next);
}

void PromoManager::ShowPromo(const PromoConfig& config) {
    eng::Log::Info("PromoManager ShowPromo " + config.PromoID);
    // The ad entry takes its turn in the queue like a promotion, but opens no popup and leaves no
    // start date, session mark or analytics event.
    if (config.PromoID == ShowAdsPromoID) {
        if (showInterstitial) showInterstitial(_promoShowPlacement);
        return;
    }
    // An existing start date is kept, so the active period runs from the first showing and
    // repeated showings do not extend it.
    if (!StoredDate(_promoSaveVO.StartDates, config.PromoID)) SetDate(_promoSaveVO.StartDates, config.PromoID, Now());
    bool shown = std::any_of(_showedInThisSession.begin(), _showedInThisSession.end(),
                             [&](const PromoConfig& s) { return s.PromoID == config.PromoID; });
    if (!shown) _showedInThisSession.push_back(config);
    Report(Analytics::Name(AnalyticsEvents::pl_promo_showed), config.PromoID);
    // The popup receives its own copy of the configuration as the first parameter, and has to read
    // it back as a PromoConfig.
    if (auto* popups = _popupManager.get())
        popups->ShowPopup(config.PopupID, Popups::PopupShow::STACK, {std::any(config)});
}

void PromoManager::ShowPromo(const std::string& promoID) {
    // Walks a copy, since showing a popup runs outside code that may change the list. None of the
    // conditions in CanBeShowed are tested on this path.
    for (auto& c : std::vector<PromoConfig>(PromoConfigs))
        if (c.PromoID == promoID) ShowPromo(c);
}

// Returns at the first condition that fails. It is more than a query: a start date whose pause has
// run out is removed from the record on the way.
bool PromoManager::CanBeShowed(const PromoConfig& config, int gameLevel) {
    if (gameLevel < config.MinLevel) return false;
    int64_t now = Now();

    auto install = ParseStored(_promoSaveVO.InstallDate);
    if (!install) return false;  // Load replaces an unreadable one; nothing to count from here
    int64_t days = Dates::WholeDays(*install, now);
    if (config.MinDaysAfterInstall > 0 && days < config.MinDaysAfterInstall) return false;
    // The install day counts as day 1 here, so a maximum of 3 admits 0, 1 or 2 elapsed days, while
    // a minimum of 3 above needs 3 full days to have elapsed.
    if (config.MaxDaysAfterInstall > 0 && days + 1 > config.MaxDaysAfterInstall) return false;

    if (!config.Weekdays.empty() &&
        std::find(config.Weekdays.begin(), config.Weekdays.end(), Dates::WeekdayName(now)) == config.Weekdays.end())
        return false;

    Dates::Day today = Dates::DayOf(now);
    // Both dates are read in the current year; InWindow deals with a start that lies after the
    // end.
    auto start = Dates::ParseDayMonth(config.StartDate, today.year);
    auto end = Dates::ParseDayMonth(config.EndDate, today.year);
    // Without a window (or with a day this year does not have, such as 29/02) it does not show.
    if (!start || !end || !Dates::InWindow(today, *start, *end)) return false;

    if (config.ActivePeriod > 0) {
        if (auto s = StoredDate(_promoSaveVO.StartDates, config.PromoID)) {
            // With a period of 60 minutes and an interval of 24 hours, a promotion started at s
            // may show up to s + 3600, is refused until s + 90000 and may show again from then on.
            int64_t over = *s + config.ActivePeriod * kMinute;
            if (now > over) {
                if (config.ShowInterval <= 0) return false;
                if (now < over + int64_t(config.ShowInterval) * 60 * kMinute) return false;
                // With the old date gone, the next ShowPromo writes a new one and a fresh active
                // period begins.
                std::erase_if(_promoSaveVO.StartDates, [&](const DateVO& d) { return d.Key == config.PromoID; });
                Changed();
            }
        }
    }

    if (!config.AfterCompletePromo.empty()) {
        // The other promotion must have been completed at least once since its counter was last
        // reset.
        CounterVO* c = Counter(config.AfterCompletePromo);
        if (!c || c->Value <= 0) return false;
    }

    // The earlier promotion must have started and its active period must be over; a period of 0
    // counts as over from the moment it started. An ID that matches no configuration sets no
    // condition.
    if (const PromoConfig* before = GetPromoConfigByID(config.AfterEndedPomo); before && !config.AfterEndedPomo.empty()) {
        auto s = StoredDate(_promoSaveVO.StartDates, before->PromoID);
        if (!s || now < *s + before->ActivePeriod * kMinute) return false;
    }

    if (config.MaxCompleteCount > 0)
        if (CounterVO* c = Counter(config.PromoID); c && c->Value >= config.MaxCompleteCount) return false;

    // The popup's template has the last word, asked only once all the general conditions hold. A
    // popup that is not an IPromo has no objection.
    if (!config.PopupID.empty())
        if (auto* popups = _popupManager.get())
            if (auto* promo = dynamic_cast<IPromo*>(popups->GetPopupTemplate(config.PopupID)))
                return promo->CanBeShowed();
    return true;
}

// The counter feeds MaxCompleteCount and AfterCompletePromo, and the date starts the wait after
// which ResetExpiredCounters sets the counter back.
void PromoManager::CompletePromo(const PromoConfig& config) {
    eng::Log::Info("PromoManager CompletePromo " + config.PromoID);
    if (CounterVO* c = Counter(config.PromoID))
        ++c->Value;
    else
        _promoSaveVO.CompleteCounters.push_back({config.PromoID, 1});
    SetDate(_promoSaveVO.CompleteDates, config.PromoID, Now());
    Changed();
    Report(Analytics::Name(AnalyticsEvents::pl_promo_completed), config.PromoID);
}

void PromoManager::ResetCompleteCounterByID(const std::string& promoID) {
    if (CounterVO* c = Counter(promoID)) {
        // The entry stays in the list with 0, which CanBeShowed treats just like a missing
        // counter.
        c->Value = 0;
        Changed();
    }
}

int PromoManager::CompleteCount(const std::string& promoID) const {
    for (auto& c : _promoSaveVO.CompleteCounters)
        if (c.Key == promoID) return c.Value;
    return 0;
}

// When several configurations share an ID the last one wins. The pointer leads into PromoConfigs
// and is good only until that list changes.
const PromoConfig* PromoManager::GetPromoConfigByID(const std::string& promoID) const {
    const PromoConfig* found = nullptr;
    for (auto& c : PromoConfigs)
        if (c.PromoID == promoID) found = &c;
    return found;
}

int64_t PromoManager::GetPromoEndDate(const PromoConfig& config) {
    auto s = StoredDate(_promoSaveVO.StartDates, config.PromoID);
    if (s && config.ActivePeriod > 0) return *s + config.ActivePeriod * kMinute;
    // Without a start date or a limited period the end is the present moment, so a countdown to it
    // shows no time left.
    return Now();
}

// The pointers lead into PromoConfigs, in its order, and must not be kept across a change of that
// list.
std::vector<const PromoConfig*> PromoManager::GetAllPromoMainBanners() const {
    std::vector<const PromoConfig*> out;
    for (auto& c : PromoConfigs)
        if (!c.MainPromoBanner.empty()) out.push_back(&c);
    return out;
}

std::vector<const PromoConfig*> PromoManager::GetAllPromoShopBanners() const {
    std::vector<const PromoConfig*> out;
    for (auto& c : PromoConfigs)
        if (!c.ShopPromoBanner.empty()) out.push_back(&c);
    return out;
}

std::vector<std::string> PromoManager::ShowedInThisSession() const {
    std::vector<std::string> ids;
    for (auto& c : _showedInThisSession) ids.push_back(c.PromoID);
    return ids;
}

// The pointer leads into the record's list, so adding a counter can invalidate it.
CounterVO* PromoManager::Counter(const std::string& id) {
    for (auto& c : _promoSaveVO.CompleteCounters)
        if (c.Key == id) return &c;
    return nullptr;
}

DateVO* PromoManager::Date(std::vector<DateVO>& list, const std::string& id) {
    for (auto& d : list)
        if (d.Key == id) return &d;
    return nullptr;
}

std::optional<int64_t> PromoManager::StoredDate(std::vector<DateVO>& list, const std::string& id) {
    DateVO* d = Date(list, id);
    // An entry with an unreadable date looks the same as no entry, so ShowPromo replaces it with a
    // new start.
    return d ? ParseStored(d->Value) : std::nullopt;
}

void PromoManager::SetDate(std::vector<DateVO>& list, const std::string& id, int64_t localTime) {
    // An existing entry is overwritten in place, which keeps one date for each promotion in a
    // list.
    if (DateVO* d = Date(list, id))
        d->Value = eng::Clock::Format(localTime);
    else
        list.push_back({id, eng::Clock::Format(localTime)});
    Changed();
}

void PromoManager::Report(std::string_view eventKey, const std::string& id) {
    // Looked up on each call; while there is no analytics manager the event is simply dropped.
    auto* analytics = ServiceLocator::Get<Analytics::IAnalyticsManager>(true);
    if (!analytics) return;
    auto params = std::make_shared<Analytics::AnalyticsParameters>();
    (*params)[std::string(Analytics::Name(Analytics::AnalyticsProperties::pr_content_id))] = id;
    analytics->CustomEvent(std::string(eventKey), 0, params);
}

// The key names and nesting must match what FromJson reads, or saved progress is rejected on the
// next load.
std::string PromoManager::ToJson(const PromoSaveVO& r) {
    using Saves::SaveList;
    using Saves::SaveRecord;
    using Saves::SaveValue;
    SaveList counters, starts, completes;
    for (auto& c : r.CompleteCounters) counters.emplace_back(SaveRecord{{"Key", c.Key}, {"Value", c.Value}});
    for (auto& d : r.StartDates) starts.emplace_back(SaveRecord{{"Key", d.Key}, {"Value", d.Value}});
    for (auto& d : r.CompleteDates) completes.emplace_back(SaveRecord{{"Key", d.Key}, {"Value", d.Value}});
    SaveRecord record{{"InstallDate", r.InstallDate},
                      {"CompleteCounters", std::move(counters)},
                      {"StartDates", std::move(starts)},
                      {"CompleteDates", std::move(completes)}};
    return Saves::ConvertToJsonString(SaveValue(std::move(record)), false);
}

bool PromoManager::FromJson(std::string_view text, PromoSaveVO& out) {
    nlohmann::json j;
    if (!eng::ParseJsonInput(text, j) || !j.is_object()) return false;
    // Filled on the side and moved to out only after everything has passed, so a failure leaves
    // out untouched.
    PromoSaveVO r;
    // A missing install date is accepted and left empty for Load to fill in; one that is present
    // but not a string, null included, spoils the record.
    if (auto it = j.find("InstallDate"); it != j.end()) {
        if (!it->is_string()) return false;
        r.InstallDate = it->get<std::string>();
    }
    // A list that is missing is empty; one of the wrong shape spoils the record.
    auto list = [&](const char* key, auto&& take) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_array()) return false;
        for (const auto& e : *it) {
            // Checks what both kinds of entry share; the type of Value is left to the take
            // function, which differs for counters and dates.
            if (!e.is_object() || !e.contains("Key") || !e["Key"].is_string() || !e.contains("Value")) return false;
            if (!take(e["Key"].get<std::string>(), e["Value"])) return false;
        }
        return true;
    };
    bool ok = list("CompleteCounters",
                   [&](std::string key, const nlohmann::json& v) {
                       // The range is checked before narrowing to int: 2147483647 is accepted,
                       // while 2147483648 or -1 rejects the whole record.
                       if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > INT32_MAX) return false;
                       r.CompleteCounters.push_back({std::move(key), int(v.get<int64_t>())});
                       return true;
                   }) &&
              list("StartDates",
                   [&](std::string key, const nlohmann::json& v) {
                       if (!v.is_string()) return false;
                       r.StartDates.push_back({std::move(key), v.get<std::string>()});
                       return true;
                   }) &&
              list("CompleteDates", [&](std::string key, const nlohmann::json& v) {
                  if (!v.is_string()) return false;
                  r.CompleteDates.push_back({std::move(key), v.get<std::string>()});
                  return true;
              });
    if (!ok) return false;
    out = std::move(r);
    return true;
}

Saves::SaveRecord PromoManager::Save() {
    // The JSON is escaped before it is stored under SAVE_KEY, the same key that Load asks for.
    return {{SAVE_KEY, Saves::UrlEscape(ToJson(_promoSaveVO))}};
}

}  // namespace Corvane::Promo
