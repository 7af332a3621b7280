#include "framework/popups/PromoManager.h"

#include <functional>

#include "engine/core/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UI.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/UrlEscape.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PromoDates.h"
#include "framework/popups/PromoTimerText.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/popups/FakeAnalytics.h"

namespace {

using Corvane::Popups::Popup;
using Corvane::Popups::PopupManager;
using Corvane::Promo::CounterVO;
using Corvane::Promo::DateVO;
using Corvane::Promo::PromoConfig;
using Corvane::Promo::PromoManager;
using Corvane::Promo::PromoSaveVO;
using Corvane::Saves::SaveManager;

// Gives seconds, the unit of the arithmetic below. The result is dereferenced without a check, so
// pass only well-formed times.
int64_t At(const char* iso) { return *eng::Clock::Parse(iso); }
// A past moment in the text form the save record uses: 90 minutes before 12:00:00 on 10 March 2026
// gives "2026-03-10T10:30:00".
std::string Ago(int64_t now, int64_t seconds) { return eng::Clock::Format(now - seconds); }

class PromoManagerTest : public testing_support::FrameworkTest {
protected:
    // The three service pointers are null until Start has run.
    PopupManager* popups = nullptr;
    PromoManager* promos = nullptr;
    SaveManager* save = nullptr;
    testing_support::FakeAnalytics analytics;

    // A promotion whose day/month window covers the whole year, so that the date refuses nothing
    // and a test adds just the condition it is about.
    static PromoConfig Always(const std::string& id) {
        PromoConfig c;
        c.PromoID = id;
        c.StartDate = "01/01";
        c.EndDate = "31/12";
        return c;
    }

    // The services as the start scene makes them; `record` is what the save file holds.
    void Start(std::vector<PromoConfig> configs, const PromoSaveVO* record = nullptr, const char* rawRecord = nullptr) {
        // Without either argument no file is written, and whatever an earlier run saved is loaded;
        // the completions test relies on this. If both are given, the typed record wins.
        if (record || rawRecord) {
            std::string json = record ? PromoManager::ToJson(*record) : rawRecord;
            // The record is a JSON text inside a JSON string. Escaping keeps its quotes from
            // ending the outer string early.
            eng::DataFolder::Write("save.json", "{\"promo\":{\"PromoManagerData\":\"" +
                                                    Corvane::Saves::UrlEscape(json) + "\"}}");
        }
        Corvane::ServiceLocator::Bind<Corvane::Analytics::IAnalyticsManager>(&analytics);
        eng::GameObject* s = eng::GameObject::Create("Save");
        save = s->AddComponent<SaveManager>();
        s->AddComponent<Corvane::ServiceClassBinder<SaveManager>>(save);
        eng::GameObject* p = eng::GameObject::Create("Popups");
        p->SetActive(false);
        popups = p->AddComponent<PopupManager>();
        // Factory for the popup id "P", which the promotions in several tests share.
        popups->basePopups.push_back({"P", [](eng::GameObject* parent) {
                                          return eng::GameObject::Create("P", parent)->AddComponent<Popup>();
                                      }});
        p->AddComponent<Corvane::ServiceClassBinder<PopupManager>>(popups);
        p->SetActive(true);
        eng::GameObject* g = eng::GameObject::Create("Promos");
        g->SetActive(false);
        promos = g->AddComponent<PromoManager>();
        // Handed over while the object is inactive, so the promotions are there when it goes
        // active. By then the analytics, save and popup services it works with are bound.
        promos->PromoConfigs = std::move(configs);
        g->AddComponent<Corvane::ServiceClassBinder<PromoManager>>(promos);
        g->SetActive(true);
        Frames(1);
    }
};

TEST_F(PromoManagerTest, ConditionTable) {
    const int64_t tuesday = At("2026-03-10T12:00:00");  // 10 March 2026 is a Tuesday
    struct Case {
        const char* name;
        // Changes the promotion under test and the record before the services start; `now` is the
        // row's own time, for building past dates.
        std::function<void(PromoConfig&, PromoSaveVO&, int64_t now)> setUp;
        int level;
        bool eligible;
        int64_t now = 0;  // 0: the Tuesday
    };
    // ActivePeriod is in minutes and ShowInterval in hours. With 60 and 2, a start 30 minutes ago
    // is still active, one 90 minutes ago is in the pause, and one 3 hours ago has just finished
    // both (60 + 120 = 180 minutes) and may show again. With no ShowInterval an ended period does
    // not come back.
    const int64_t day = 86400, hour = 3600, minute = 60;
    // Rows sit on the edges where they can. A minimum of 3 days refuses 259199 seconds after
    // install, which is 2 whole days, and accepts 259200. A maximum of 3 accepts day 2 and refuses
    // day 3, so that limit is exclusive. Date windows include both ends, and one whose end falls
    // before its start runs over the new year: 20/12 to 05/01 holds 24 December and 3 January but
    // not 10 March.
    const Case cases[] = {
        {"level below", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.MinLevel = 3; }, 2, false},
        {"level reached", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.MinLevel = 3; }, 3, true},
        {"too soon after install",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.MinDaysAfterInstall = 3; r.InstallDate = Ago(now, 3 * day - 1); }, 0, false},
        {"days after install reached",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.MinDaysAfterInstall = 3; r.InstallDate = Ago(now, 3 * day); }, 0, true},
        {"within the first days",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.MaxDaysAfterInstall = 3; r.InstallDate = Ago(now, 2 * day); }, 0, true},
        {"first days over",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.MaxDaysAfterInstall = 3; r.InstallDate = Ago(now, 3 * day); }, 0, false},
        {"other weekday", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.Weekdays = {"Monday", "Wednesday"}; }, 0, false},
        {"its weekday", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.Weekdays = {"Monday", "Tuesday"}; }, 0, true},
        {"window before today", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "01/03"; c.EndDate = "09/03"; }, 0, false},
        {"window of one day, today", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = c.EndDate = "10/03"; }, 0, true},
        {"no window", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = ""; }, 0, false},
        {"unparsable window", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "1/3"; }, 0, false},
        {"29/02 in a common year", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "29/02"; }, 0, false},
        {"window over the new year, in January",
         [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "20/12"; c.EndDate = "05/01"; }, 0, true,
         At("2026-01-03T12:00:00")},
        {"window over the new year, in December",
         [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "20/12"; c.EndDate = "05/01"; }, 0, true,
         At("2026-12-24T12:00:00")},
        {"window over the new year, in March",
         [](PromoConfig& c, PromoSaveVO&, int64_t) { c.StartDate = "20/12"; c.EndDate = "05/01"; }, 0, false},
        {"active period running",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.ActivePeriod = 60; c.ShowInterval = 2; r.StartDates = {{"p", Ago(now, 30 * minute)}}; }, 0, true},
        {"pause after the active period",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.ActivePeriod = 60; c.ShowInterval = 2; r.StartDates = {{"p", Ago(now, 90 * minute)}}; }, 0, false},
        {"pause over",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.ActivePeriod = 60; c.ShowInterval = 2; r.StartDates = {{"p", Ago(now, 3 * hour)}}; }, 0, true},
        {"active period over, no return",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.ActivePeriod = 60; r.StartDates = {{"p", Ago(now, 90 * minute)}}; }, 0, false},
        {"unreadable start counts as none",
         [](PromoConfig& c, PromoSaveVO& r, int64_t) { c.ActivePeriod = 60; r.StartDates = {{"p", "yesterday"}}; }, 0, true},
        {"after a promotion never completed", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.AfterCompletePromo = "q"; }, 0, false},
        {"after a completed promotion",
         [](PromoConfig& c, PromoSaveVO& r, int64_t) { c.AfterCompletePromo = "q"; r.CompleteCounters = {{"q", 1}}; }, 0, true},
        {"after a promotion never started", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.AfterEndedPomo = "q"; }, 0, false},
        {"after a promotion still active",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.AfterEndedPomo = "q"; r.StartDates = {{"q", Ago(now, 30 * minute)}}; }, 0, false},
        {"after a promotion that ended",
         [&](PromoConfig& c, PromoSaveVO& r, int64_t now) { c.AfterEndedPomo = "q"; r.StartDates = {{"q", Ago(now, 61 * minute)}}; }, 0, true},
        {"after an unknown promotion", [](PromoConfig& c, PromoSaveVO&, int64_t) { c.AfterEndedPomo = "zzz"; }, 0, true},
        {"completion limit reached",
         [](PromoConfig& c, PromoSaveVO& r, int64_t) { c.MaxCompleteCount = 2; r.CompleteCounters = {{"p", 2}}; }, 0, false},
        {"completion limit not reached",
         [](PromoConfig& c, PromoSaveVO& r, int64_t) { c.MaxCompleteCount = 2; r.CompleteCounters = {{"p", 1}}; }, 0, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // Most rows leave the time at 0 and share the Tuesday; the weekday rows and the March
        // windows depend on that date.
        int64_t now = c.now ? c.now : tuesday;
        eng::Clock::Set(now);
        PromoConfig config = Always("p");
        PromoConfig other = Always("q");
        // The second promotion "q" is what the "after a promotion" rows refer to. Its 60 minutes
        // make a start 30 minutes ago active and one 61 minutes ago ended.
        other.ActivePeriod = 60;
        PromoSaveVO record;
        // Installed just now unless the row says otherwise, because the row's function runs after
        // this line.
        record.InstallDate = eng::Clock::Format(now);
        c.setUp(config, record, now);
        Start({config, other}, &record);
        // Index 0 is "p", the first of the two promotions passed to Start.
        EXPECT_EQ(promos->CanBeShowed(promos->PromoConfigs[0], c.level), c.eligible) << c.name;
        TearDown();
    }
}

// With 60 active minutes and a 2-hour interval, a period begun at 10:00 ends at 11:00 and its
// pause ends at 13:00.
TEST_F(PromoManagerTest, ANewActivePeriodStartsAfterThePause) {
    eng::Clock::Set(At("2026-03-10T10:00:00"));
    PromoConfig c = Always("p");
    c.PopupID = "P";
    c.ActivePeriod = 60;
    c.ShowInterval = 2;
    Start({c});
    // Showing the promotion is what starts its active period, here at 10:00.
    promos->CheckPromoPlacement("Main", 0);
    EXPECT_EQ(popups->StackIDs(), std::vector<std::string>{"P"});
    popups->CloseCurrentPopup();
    // Half an hour into the pause.
    eng::Clock::Set(At("2026-03-10T11:30:00"));
    EXPECT_FALSE(promos->CanBeShowed(c, 0));
    eng::Clock::Set(At("2026-03-10T13:00:01"));
    EXPECT_TRUE(promos->CanBeShowed(c, 0));
    // The expired start is gone once the promotion is eligible again. Asking does not begin a new
    // period; the call to ShowPromo below does, with the current time.
    EXPECT_TRUE(promos->record().StartDates.empty());
    promos->ShowPromo(c);
    ASSERT_EQ(promos->record().StartDates.size(), 1u);
    EXPECT_EQ(promos->record().StartDates[0].Value, "2026-03-10T13:00:01");
}

// The interstitial promotion opens no popup: it asks the scene's hook to show an ad at its
// placement, and without a hook it does nothing.
TEST_F(PromoManagerTest, TheInterstitialPromotionAsksItsHook) {
    PromoConfig ad = Always("interstitial");
    ad.PopupID = "P";
    Start({ad});
    promos->CheckPromoPlacement("Main", 0);
    EXPECT_EQ(popups->GetOpenPopusCount(), 0);
    std::vector<std::string> asked;
    promos->showInterstitial = [&asked](const std::string& placement) { asked.push_back(placement); };
    promos->CheckPromoPlacement("Main", 0);
    EXPECT_EQ(asked, std::vector<std::string>{"Main"});
    EXPECT_EQ(popups->GetOpenPopusCount(), 0);
}

// One placement check starts a chain: the best promotion opens at once, and each time the stack
// empties the next one follows, until the session limit is reached.
TEST_F(PromoManagerTest, HighestPriorityFirstEachAfterTheStackEmptiesUpToTheLimit) {
    std::vector<PromoConfig> configs;
    // Two promotions tie at priority 5 to pin the order among equals: the one configured later
    // goes first.
    for (auto [id, priority] : {std::pair{"low", 1}, {"first5", 5}, {"second5", 5}}) {
        PromoConfig c = Always(id);
        c.PopupID = "P";
        c.Priority = priority;
        configs.push_back(c);
    }
    Start(configs);
    // Two allowed out of three candidates, so "low" is the one left out.
    promos->MaxPromoShowCount = 2;
    promos->CheckPromoPlacement("Main", 0);
    EXPECT_EQ(promos->ShowedInThisSession(), std::vector<std::string>{"second5"});
    EXPECT_EQ(popups->GetOpenPopusCount(), 1);
    // No frame is run after the close, so the next promotion has to open within this call.
    popups->CloseCurrentPopup();
    EXPECT_EQ(promos->ShowedInThisSession(), (std::vector<std::string>{"second5", "first5"}));
    popups->CloseCurrentPopup();
    EXPECT_EQ(promos->ShowedInThisSession().size(), 2u);  // the limit keeps the third away
    EXPECT_EQ(analytics.Count("pl_promo_showed:first5:0"), 1);
}

// "once" names no placement and so fits them all; "shop" fits only "Shop".
TEST_F(PromoManagerTest, PlacementsAndOncePerSession) {
    PromoConfig once = Always("once");
    once.PopupID = "P";
    once.OneTimeForSession = true;
    PromoConfig shop = Always("shop");
    shop.PopupID = "P";
    shop.Placements = {"Shop"};
    Start({once, shop});
    promos->CheckPromoPlacement("Main", 0);
    popups->CloseCurrentPopup();
    // "once" has used up its session and "shop" does not belong here, so nothing opens.
    promos->CheckPromoPlacement("Main", 0);
    EXPECT_EQ(popups->GetOpenPopusCount(), 0);
    // "once" would fit this placement too but stays out, which leaves "shop" as the second and
    // last entry.
    promos->CheckPromoPlacement("Shop", 0);
    EXPECT_EQ(promos->ShowedInThisSession(), (std::vector<std::string>{"once", "shop"}));
}

TEST_F(PromoManagerTest, CompletionsAreKeptInTheEscapedRecord) {
    eng::Clock::Set(At("2026-03-10T12:00:00"));
    Start({Always("p")});
    // Completing the same promotion twice must give one counter entry with the value 2, not two
    // entries, and one date.
    promos->CompletePromo(promos->PromoConfigs[0]);
    promos->CompletePromo(promos->PromoConfigs[0]);
    auto record = promos->Save();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].first, "PromoManagerData");
    const auto& text = std::get<std::string>(record[0].second.data());
    // A raw quote would break the save file, where this text sits inside a JSON string.
    EXPECT_EQ(text.find('"'), std::string::npos);
    // Pins the stored text in full, including the order of the fields; a change of format shows up
    // here before it meets existing saves.
    EXPECT_EQ(Corvane::Saves::UrlUnescape(text),
              "{\"InstallDate\":\"2026-03-10T12:00:00\",\"CompleteCounters\":[{\"Key\":\"p\",\"Value\":2}],"
              "\"StartDates\":[],\"CompleteDates\":[{\"Key\":\"p\",\"Value\":\"2026-03-10T12:00:00\"}]}");
    EXPECT_EQ(analytics.Count("pl_promo_completed:p:0"), 2);
    // Writes the file that the second Start below reads back.
    EXPECT_TRUE(save->Save());
    TearDown();
    SetUp();
    // Two days later, so an install date of 10 March can only have come from the file and not from
    // the clock.
    eng::Clock::Set(At("2026-03-12T12:00:00"));
    Start({Always("p")});  // the file of the last run
    EXPECT_EQ(promos->CompleteCount("p"), 2);
    EXPECT_EQ(promos->record().InstallDate, "2026-03-10T12:00:00");
}

TEST_F(PromoManagerTest, DamagedRecordsGiveDefaults) {
    const char* records[] = {"not json", "[1,2]", "{\"InstallDate\":5}", "{\"CompleteCounters\":{}}",
                             "{\"CompleteCounters\":[{\"Key\":\"p\",\"Value\":\"x\"}]}",
                             "{\"StartDates\":[{\"Key\":1,\"Value\":\"x\"}]}", "{\"InstallDate\":\"last week\"}"};
    const std::string deep = "{\"CompleteCounters\":" + std::string(65000, '[') + std::string(65000, ']') + "}";
    PromoSaveVO out;
    EXPECT_FALSE(PromoManager::FromJson(deep, out)) << "nested too deep";
    for (const char* raw : records) {
        SetUp();
        eng::Clock::Set(At("2026-03-10T12:00:00"));
        Start({Always("p")}, nullptr, raw);
        EXPECT_EQ(promos->record().InstallDate, "2026-03-10T12:00:00") << raw;
        EXPECT_TRUE(promos->record().CompleteCounters.empty()) << raw;
        EXPECT_TRUE(promos->CanBeShowed(promos->PromoConfigs[0], 0)) << raw;
        TearDown();
    }
}

TEST_F(PromoManagerTest, CompletionCounterResetsAfterItsDays) {
    struct Case {
        int64_t daysAgo;
        int count;
    };
    // With a reset after 7 days, a completion exactly 7 days old still counts 3 and one 8 days old
    // counts 0.
    for (Case c : {Case{8, 0}, Case{7, 3}}) {
        SetUp();
        int64_t now = At("2026-03-10T12:00:00");
        eng::Clock::Set(now);
        PromoConfig config = Always("p");
        config.CompleteCounterResetDays = 7;
        PromoSaveVO record;
        // Installed well before either completion date, so the record is consistent.
        record.InstallDate = Ago(now, 30 * 86400);
        record.CompleteCounters = {{"p", 3}};
        record.CompleteDates = {{"p", Ago(now, c.daysAgo * 86400)}};
        Start({config}, &record);
        EXPECT_EQ(promos->CompleteCount("p"), c.count) << c.daysAgo;
        TearDown();
    }
}

TEST(PromoTimerText, RemainingTime) {
    using Corvane::Promo::PromoTimerText;
    // Hours are not turned into days and have no leading zero, while minutes and seconds are
    // padded: 93909 seconds gives 26:05:09.
    EXPECT_EQ(PromoTimerText::Format("Ends in: ", 26 * 3600 + 5 * 60 + 9), "Ends in: 26:05:09");
    EXPECT_EQ(PromoTimerText::Format("Ends in: ", 59), "Ends in: 0:00:59");
    // At zero or below the prefix goes as well, so an ended timer leaves no stray label.
    EXPECT_EQ(PromoTimerText::Format("Ends in: ", 0), "");
    EXPECT_EQ(PromoTimerText::Format("Ends in: ", -5), "");
}

// The period runs 90 minutes from the showing at 10:00, so it ends at 11:30.
TEST_F(PromoManagerTest, SaleTimerCountsDownTheActivePeriod) {
    eng::Clock::Set(At("2026-03-10T10:00:00"));
    PromoConfig sale = Always("sale");
    sale.PopupID = "Sale";
    sale.ActivePeriod = 90;
    Start({sale});
    // Registering the popup after Start is early enough, as it is needed only when ShowPromo opens
    // it.
    popups->basePopups.push_back({"Sale", [](eng::GameObject* parent) {
                                      auto* root = eng::GameObject::Create("Sale", parent);
                                      auto* popup = root->AddComponent<Corvane::Promo::SalePopup>();
                                      auto* t = eng::GameObject::Create("Timer", root);
                                      t->AddComponent<eng::UIText>();
                                      // The timer shares its object with the text it writes to,
                                      // and the popup gets a pointer to it before the factory
                                      // returns.
                                      popup->SaleTimer = t->AddComponent<Corvane::Promo::PromoTimerText>();
                                      return popup;
                                  }});
    promos->ShowPromo(sale);
    Frames(1);
    // One hour is left of the period.
    eng::Clock::Set(At("2026-03-10T10:30:00"));
    Frames(60);  // the timer writes once a second
    auto* label = popups->GetCurrentPopup()->gameObject()->Find("Timer")->GetComponent<eng::UIText>();
    EXPECT_EQ(label->text, "Ends in: 1:00:00");
    // Sixty more frames take one second off the label, so running frames moves the clock as well.
    Frames(60);
    EXPECT_EQ(label->text, "Ends in: 0:59:59");
    // Exactly the end of the period: nothing remains and the label goes empty.
    eng::Clock::Set(At("2026-03-10T11:30:00"));
    Frames(60);
    EXPECT_EQ(label->text, "");
}

TEST(PromoDates, CalendarFacts) {
    using namespace Corvane::Promo::Dates;
    EXPECT_EQ(WeekdayName(At("2026-01-01T00:00:00")), "Thursday");
    EXPECT_EQ(WeekdayName(At("2026-03-15T23:59:59")), "Sunday");
    Day d = DayOf(At("2028-02-29T08:00:00"));
    // Packs the date into one number so that a single check covers all three fields: 2028 * 10000
    // + 2 * 100 + 29 is 20280229.
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20280229);
    // The year decides about 29 February: 2028 is a leap year, 2026 is not. Days past the end of a
    // month and day 0 are refused too.
    EXPECT_TRUE(ParseDayMonth("29/02", 2028));
    EXPECT_FALSE(ParseDayMonth("29/02", 2026));
    EXPECT_FALSE(ParseDayMonth("31/04", 2026));
    EXPECT_FALSE(ParseDayMonth("00/01", 2026));
    // One second short of two days counts as 1, since a started day is not a whole one.
    EXPECT_EQ(WholeDays(0, 86400 * 2 - 1), 1);
}

}  // namespace
