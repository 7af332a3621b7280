/*
 * Checks how currency balances are loaded, changed, saved, reported and shown. The tests call
 * Services first, which creates the save manager and binds it for lookup, then Currencies, whose
 * manager takes its balances from the saved record or the configured defaults as it becomes
 * active. A test of loading therefore writes save.json before either call. Changes go back to that
 * file at the end of a frame, to analytics as events, and to a text label.
 */
#include "framework/economy/CurrencyManager.h"

#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UI.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/SaveManager.h"
#include "framework/core/ServiceClassBinder.h"
#include "framework/core/ServiceInterfaceBinder.h"
#include "framework/economy/CurrencyCountText.h"
#include "tests/framework/FrameworkTest.h"
#include "tests/framework/analytics/RecordedAnalytics.h"

namespace {

using Corvane::Currency::CurrencyConfig;
using Corvane::Currency::CurrencyManager;
using Corvane::Saves::SaveManager;

class CurrencyManagerTest : public testing_support::FrameworkTest {
protected:
    SaveManager* save = nullptr;
    // Stays null when Services is called without analytics.
    testing_support::RecordingSystem* backend = nullptr;

    void Services(bool withAnalytics = true) {
        eng::GameObject* s = eng::GameObject::Create("Save");
        save = s->AddComponent<SaveManager>();
        s->AddComponent<Corvane::ServiceClassBinder<SaveManager>>(save);
        if (!withAnalytics) return;
        backend = testing_support::RecordedAnalytics();
    }
    CurrencyManager* Currencies(std::vector<CurrencyConfig> config = {{"coins", 0}, {"noads", 0}}) {
        eng::GameObject* go = eng::GameObject::Create("Currencies");
        // The object is inactive while its component is added and configured, so the manager's
        // start-up sees the full currencyTypes.
        go->SetActive(false);
        auto* c = go->AddComponent<CurrencyManager>();
        c->currencyTypes = std::move(config);
        go->SetActive(true);
        return c;
    }
};

TEST_F(CurrencyManagerTest, SavedRecordTakesWhatMatchesAndDefaultsTheRest) {
    // The configured defaults are 10 and 20, so an expected 10 or 20 below means that the saved
    // value was absent or refused.
    struct Case {
        const char* saved;  // the "currency_values" array, or null for no file
        int coins, noads;
        bool copyKept;        // a value that is lost at the next save: the file is copied aside first
        const char* replaced;  // the currencies named in the warning
    };
    // Values match currencies by position: [5] sets coins and leaves noads at 20. 3000000000
    // exceeds the 32-bit maximum of 2147483647, while both limits themselves are accepted. The
    // type counts as well as the size: 12.0 is a whole number but is stored as a floating-point
    // value, so it is refused.
    const Case cases[] = {
        {nullptr, 10, 20, false, nullptr},
        {"[]", 10, 20, false, nullptr},
        {"[5]", 5, 20, false, nullptr},
        {"[5,7]", 5, 7, false, nullptr},
        {"[5,7,9]", 5, 7, false, nullptr},  // longer than configured: extra ignored
        {"[5,\"x\"]", 5, 20, true, "(noads)"},
        {"[\"5\",7]", 10, 7, true, "(coins)"},
        {"[3000000000,-3000000000]", 10, 20, true, "(coins, noads)"},  // outside 32 bits
        {"[99999999999,7]", 10, 7, true, "(coins)"},
        {"[2147483647,-2147483648]", std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), false, nullptr},
        {"[1.5,true]", 10, 20, true, "(coins, noads)"},
        {"[1e400,0]", 10, 0, true, "(coins)"},  // beyond a double: that value alone, as 1e39
        {"[1e39,-1e400]", 10, 20, true, "(coins, noads)"},
        {"[12.0,null]", 10, 20, true, "(coins, noads)"},
        {"[null,{}]", 10, 20, true, "(coins, noads)"},
        {"\"5,7\"", 10, 20, true, nullptr},  // not an array: the whole record is unusable
    };
    for (const auto& c : cases) {
        const char* name = c.saved ? c.saved : "no file";
        eng::Engine::Reset();
        // Bound services are kept outside the scene, so the locator is emptied along with the
        // engine reset before new ones are created.
        Corvane::ServiceLocator::Clear();
        eng::DataFolder::Delete("save.json");
        eng::DataFolder::Delete("save.json.corrupt");
        const std::string text = std::string("{\"Currencies\":{\"currency_values\":") + (c.saved ? c.saved : "") + "}}";
        if (c.saved) eng::DataFolder::Write("save.json", text);
        eng::LogCapture log;
        Services();
        auto* m = Currencies({{"coins", 10}, {"noads", 20}});
        EXPECT_EQ(m->GetCurrency("coins"), c.coins) << name;
        EXPECT_EQ(m->GetCurrency("noads"), c.noads) << name;
        EXPECT_EQ(eng::DataFolder::Read("save.json.corrupt").value_or("<none>"), c.copyKept ? text : "<none>") << name;
        EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), c.copyKept ? 1 : 0) << name << ": reported once";
        // Null for the case that is not an array as well: it has no single values to name, so just
        // the number of warnings is checked.
        if (c.replaced) {
            EXPECT_EQ(log.Count(std::string("are not 32-bit integers ") + c.replaced +
                                "; those currencies keep their defaults; kept a copy of the file as save.json.corrupt"),
                      1)
                << name;
        }
        if (c.saved) {
            EXPECT_TRUE(eng::DataFolder::Exists("save.json")) << name << ": the other records stay in use";
        }
    }
}

TEST_F(CurrencyManagerTest, MissingRecordKeyIsTreatedAsDamaged) {
    // The record exists but lacks its key. Unlike a file without the record, this counts as damage
    // and a copy is kept.
    eng::DataFolder::Write("save.json", "{\"Currencies\":{}}");
    Services();
    auto* m = Currencies();
    EXPECT_EQ(m->GetCurrency("coins"), 0);
    EXPECT_TRUE(eng::DataFolder::Exists("save.json.corrupt"));
}

TEST_F(CurrencyManagerTest, RemoveSpendsDownToZeroAndRefusesMore) {
    Services();
    auto* m = Currencies();
    std::vector<std::string> notEnough;
    auto sub = m->NotEnoughEvent.Subscribe([&](const std::string& c) { notEnough.push_back(c); });
    m->AddCurrency("coins", 5, "level", "", "OnLevelUp");
    // Spending the exact balance is allowed: 5 of 5 leaves 0.
    EXPECT_TRUE(m->RemoveCurrency("coins", 5));
    EXPECT_EQ(m->GetCurrency("coins"), 0);
    m->AddCurrency("coins", 4);
    // A balance of 4 cannot pay 5, so nothing is taken, not even a part, and the event names the
    // currency once.
    EXPECT_FALSE(m->RemoveCurrency("coins", 5));
    EXPECT_EQ(m->GetCurrency("coins"), 4);
    EXPECT_EQ(notEnough, std::vector<std::string>{"coins"});
    EXPECT_FALSE(m->RemoveCurrency("gems", 0));  // unknown: compared against -1
}

TEST_F(CurrencyManagerTest, NegativeAmountsAreRefusedAndSumsSaturate) {
    Services();
    auto* m = Currencies();
    eng::LogCapture log;
    // A negative amount would turn adding into spending and the reverse. Both calls are refused
    // with an error each, and the balance stays 0.
    m->AddCurrency("coins", -5);
    EXPECT_FALSE(m->RemoveCurrency("coins", -5));
    EXPECT_EQ(m->GetCurrency("coins"), 0);
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 2);
    // Adding 10 to one below the maximum would overflow a signed int, which is undefined behaviour
    // in C++. The sum stops at the maximum instead, with one warning.
    m->SetCurrencyBalance("coins", std::numeric_limits<int>::max() - 1);
    m->AddCurrency("coins", 10);
    EXPECT_EQ(m->GetCurrency("coins"), std::numeric_limits<int>::max());
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 1);
}

TEST_F(CurrencyManagerTest, DuplicateIdsUseTheLaterEntryAndUnknownIdsLogBothLines) {
    Services();
    auto* m = Currencies({{"coins", 1}, {"coins", 2}});
    EXPECT_EQ(m->GetCurrency("coins"), 2);
    eng::LogCapture log;
    // An unknown id gives -1, and the second log line shows that same -1 as a key.
    EXPECT_EQ(m->GetCurrency("gems"), -1);
    EXPECT_TRUE(log.Contains("CurrencyManager: no currency configured with key gems"));
    EXPECT_TRUE(log.Contains("CurrencyManager: no currency configured with key -1"));
}

TEST_F(CurrencyManagerTest, ChangesReachTheSaveFileAtFrameEnd) {
    Services();
    auto* m = Currencies();
    // Lets start-up pass first. The two changes then share one frame, and the file shows both, in
    // the order of the configuration.
    Frames(1);
    m->AddCurrency("coins", 3);
    m->AddCurrency("noads", 1);
    Frames(1);
    EXPECT_EQ(eng::DataFolder::Read("save.json").value_or(""), "{\"Currencies\":{\"currency_values\":[3,1]}}");
}

TEST_F(CurrencyManagerTest, WorksWithoutAnalyticsAndReportsOnlyInReleaseBuilds) {
    Services(false);
    auto* alone = Currencies();
    alone->AddCurrency("coins", 1);  // no analytics service: must simply not report
    EXPECT_EQ(alone->GetCurrency("coins"), 1);

    eng::Engine::Reset();
    Corvane::ServiceLocator::Clear();
    // Set before the services are created, so they run as in a release build from their start.
    SetDevelopmentBuild(false);
    Services();
    auto* m = Currencies();
    m->AddCurrency("coins", 4, "level");
    m->RemoveCurrency("coins", 3, "magnet");
    // Gives the events some frames to reach the backend, where they must arrive in the order of
    // the calls.
    Frames(4);
    EXPECT_EQ(backend->Keys(), (std::vector<std::string>{"pl_resources_add", "pl_resources_remove"}));
}

TEST_F(CurrencyManagerTest, CountTextFollowsOnlyItsOwnCurrency) {
    Services();
    auto* m = Currencies();
    // The label is not handed the manager; this binding is what lets it find one.
    eng::GameObject::Create("Currencies-binder")->AddComponent<Corvane::ServiceClassBinder<CurrencyManager>>(m);
    eng::GameObject* label = eng::GameObject::Create("Label");
    auto* text = label->AddComponent<eng::UIText>();
    // The type is set after the component was added, but before the frame that precedes the first
    // check.
    label->AddComponent<Corvane::Currency::CurrencyCountText>()->currencyType = "noads";
    m->SetCurrencyBalance("noads", 2);
    Frames(1);
    EXPECT_EQ(text->text, "2");
    // Overwriting the text by hand exposes an unwanted update, even one that would write the same
    // number again.
    text->text = "untouched";
    m->AddCurrency("coins", 9);
    EXPECT_EQ(text->text, "untouched");
    m->AddCurrency("noads", 1);
    // No frame has run since the change, so the label is updated within the AddCurrency call.
    EXPECT_EQ(text->text, "3");
}

}  // namespace
