/*
 * Runs analytics backends behind an AnalyticsManager and compares, as exact JSON text, the lines
 * that reach the SDKs' record files. A test builds an inactive object with its backends, Make adds
 * the manager, binds it as the service and activates the object, and frames then start the
 * backends. Calls go in through the manager, wait in a queue per backend and come out on a later
 * frame, so frames must run between a call and a read of the record. The SDK and dependency states
 * are process-wide, so the fixture sets them before each test and puts them back after it.
 */
#include <functional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/AppsFlyerAnalyticSystem.h"
#include "framework/analytics/FacebookAnalyticSystem.h"
#include "framework/analytics/FirebaseAnalyticSystem.h"
#include "framework/analytics/GameAnalyticsAnalyticSystem.h"
#include "framework/remote/FirebaseDependencies.h"
#include "sdk/appsflyer/AppsFlyer.h"
#include "sdk/facebook/FacebookAppEvents.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Analytics;

// One table row for RunTable. An empty `lines` is a real expectation: the call must add nothing to
// the record.
struct Case {
    const char* what;
    std::function<void(IAnalyticsManager&)> call;
    std::vector<std::string> lines;  // appended to the stand-in's record, in order
};

// Builds a new map on each call, so a test that changes its map afterwards cannot affect another
// row or test.
AnalyticsParametersPtr OneStep() { return std::make_shared<AnalyticsParameters>(AnalyticsParameters{{"pr_step", "Ads"}}); }

// Release build: resources are reported and the debug lines stay quiet.
class BackendsTest : public testing_support::FrameworkTest {
protected:
    // Leaves the dependency status at Available, so Firebase can start on its first try. A test
    // that needs it to wait has to reset the status itself before it makes the backend.
    void SetUp() override {
        FrameworkTest::SetUp();
        SetDevelopmentBuild(false);
        Reset();
    }
    // The order matters: Reset sets the dependency status to Available, and only the call after it
    // returns that status to its initial state. Swapped, Available would leak into the next test
    // of the process.
    void TearDown() override {
        Reset();
        TearDownDependencies();
        FrameworkTest::TearDown();
    }
    // These states are static and do not go away with the scene objects, so they are cleared by
    // hand. The dependencies are set to a ready status here rather than reset.
    static void Reset() {
        sdk::facebook::FacebookSdk::Reset();
        sdk::appsflyer::AppsFlyer::Reset();
        Corvane::FirebaseSDK::FirebaseDependencies::Status = sdk::firebase::DependencyStatus::Available;
    }
    void TearDownDependencies() { Corvane::FirebaseSDK::FirebaseDependencies::Reset(); }

    // Null until Make runs, then the manager made last. RunTable dereferences it, so a backend has
    // to be made first.
    AnalyticsManager* manager = nullptr;

    // A manager over the given backends (made on its object, as the Start scene does).
    void Make(std::vector<eng::Ref<AnalyticsSystem>> systems, eng::GameObject* go) {
        // Expects `go` to be inactive: the platform config and the service binding must both be in
        // place before SetActive(true) lets the manager run.
        manager = go->AddComponent<AnalyticsManager>();
        // Uses the platform the test is running on as the key, so the manager finds these backends
        // on whatever machine runs the test.
        manager->PlatformConfigs.push_back({eng::Platform::device().platform, std::move(systems)});
        Corvane::ServiceLocator::Bind<IAnalyticsManager>(manager);
        go->SetActive(true);
    }
    // Gives a backend that has been activated but has not had a frame yet, so a test can still
    // change its fields before the first frame runs.
    template <class T>
    T* MakeOne() {
        eng::GameObject* go = eng::GameObject::Create("Analytics");
        go->SetActive(false);
        T* backend = go->AddComponent<T>();
        Make({backend}, go);
        return backend;
    }

    // A missing file reads as empty text and gives no lines, so it cannot be told from an empty
    // record; a test that cares asks DataFolder::Exists. The newline at the end of the file adds
    // no extra empty line.
    static std::vector<std::string> Lines(const char* file) {
        std::vector<std::string> out;
        std::istringstream in(eng::DataFolder::Read(file).value_or(""));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Each case on its own: the lines it adds to `file` once delivered.
    void RunTable(const char* file, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Counted before the call, so the start-up lines and those of earlier rows are left
            // out of the comparison.
            size_t before = Lines(file).size();
            c.call(*manager);
            // Gives the queued event time to be delivered. Without these frames its lines would be
            // missing here and turn up in the next row's result.
            Frames(2);
            std::vector<std::string> all = Lines(file);
            // Compares only the tail: with 3 lines before and 5 now, the fourth and fifth must
            // equal the row's lines. The min keeps the start iterator inside the vector if the
            // file became shorter, in which case the tail is empty.
            EXPECT_EQ(std::vector<std::string>(all.begin() + long(std::min(before, all.size())), all.end()), c.lines);
        }
    }
};

TEST_F(BackendsTest, FirebaseSendsTheFrameworkEventThenItsStandardOne) {
    MakeOne<FirebaseAnalyticSystem>();
    Frames(1);
    // Starting alone writes three lines, before any event of the test. The wait for the dependency
    // check further down relies on this count.
    EXPECT_EQ(Lines(sdk::firebase::FirebaseAnalytics::kRecordFile),
              (std::vector<std::string>{R"({"call":"setSessionTimeout","ms":180000})",
                                        R"({"call":"logEvent","name":"app_open","params":{}})",
                                        R"({"call":"logEvent","name":"login","params":{}})"}));
    // Wraps raw JSON text, so the order of the keys in `params` counts. For example ev("sign_up",
    // "{}") gives {"call":"logEvent","name":"sign_up","params":{}}.
    auto ev = [](const char* name, const char* params) {
        return std::string(R"({"call":"logEvent","name":")") + name + R"(","params":)" + params + "}";
    };
    // Shared by the failed, completed and score rows. The keys stand in the order type, then
    // score, which differs from the order in the Facebook record.
    const char* level = R"({"pr_level":2,"pr_level_type":"endless","pr_level_score":340})";
    // Most rows expect a pair, the framework's own event first and Firebase's standard one second;
    // a checkout request and custom events have no standard partner. Built-in events carry numbers
    // as numbers, while a custom event turns its value into text, so 3 becomes "3". In custom
    // names the space, the dot and the colon each become an underscore: "ad shown.top:1" is sent
    // as "ad_shown_top_1".
    RunTable(sdk::firebase::FirebaseAnalytics::kRecordFile,
             {
                 {"tutorial started", [](auto& m) { m.TutorialStarted(); },
                  {ev("pl_tutorial_started", "{}"), ev("tutorial_begin", "{}")}},
                 {"tutorial completed", [](auto& m) { m.TutorialCompleted(); },
                  {ev("pl_tutorial_completed", "{}"), ev("tutorial_complete", "{}")}},
                 {"user level", [](auto& m) { m.UserLevelAchieved(5); },
                  {ev("pl_user_level", R"({"value":5})"), ev("level_up", R"({"level":5})")}},
                 {"level started", [](auto& m) { m.LevelStarted(2, "endless"); },
                  {ev("pl_level_started", R"({"pr_level":2,"pr_level_type":"endless"})"),
                   ev("level_start", R"({"level_name":2})")}},
                 {"level failed", [](auto& m) { m.LevelFailed(2, "endless", 340); },
                  {ev("pl_level_failed", level), ev("level_end", R"({"level_name":2,"success":"false"})")}},
                 {"level completed", [](auto& m) { m.LevelCompleted(2, "endless", 340); },
                  {ev("pl_level_completed", level), ev("level_end", R"({"level_name":2,"success":"true"})")}},
                 {"new score", [](auto& m) { m.NewScore(2, "endless", 340); },
                  {ev("pl_new_score", level), ev("post_score", level)}},
                 {"achievement", [](auto& m) { m.AchievementUnlocked("combo5"); },
                  {ev("pl_achievement", R"({"pr_content_id":"combo5"})"),
                   ev("unlock_achievement", R"({"achievement_id":"combo5"})")}},
                 {"resource add", [](auto& m) { m.ResourceAdd("coins", 30, "levelup", "reward", "OnLevelUp"); },
                  {ev("pl_resources_add",
                      R"({"pr_currency":"coins","value":30,"pr_content_id":"levelup","pr_content_type":"reward","pr_placement":"OnLevelUp"})"),
                   ev("earn_virtual_currency",
                      R"({"virtual_currency_name":"coins","value":30,"item_id":"levelup","item_category":"reward"})")}},
                 {"resource remove", [](auto& m) { m.ResourceRemove("coins", 7, "magnet", "item", ""); },
                  {ev("pl_resources_remove",
                      R"({"pr_currency":"coins","value":7,"pr_content_id":"magnet","pr_content_type":"item","pr_placement":""})"),
                   ev("spend_virtual_currency",
                      R"({"virtual_currency_name":"coins","value":7,"item_id":"magnet","item_category":"item"})")}},
                 {"share success", [](auto& m) { m.ShareSuccess("s1", "menu"); },
                  {ev("pl_share_success", R"({"pr_content_id":"s1","pr_placement":"menu"})"),
                   ev("share", R"({"content_type":"menu","item_id":"s1"})")}},
                 {"request checkout", [](auto& m) { m.RequestCheckout("r1", "menu"); },
                  {ev("pl_request_checkout", R"({"pr_content_id":"r1","pr_placement":"menu"})")}},
                 {"sign up", [](auto& m) { m.SocialSignUp(); }, {ev("pl_social_signup", "{}"), ev("sign_up", "{}")}},
                 {"custom event: name made safe, values as text",
                  [](auto& m) { m.CustomEvent("ad shown.top:1", 3, OneStep()); },
                  {ev("ad_shown_top_1", R"({"pr_step":"Ads","value":"3"})")}},
                 {"custom event without parameters", [](auto& m) { m.CustomEvent("plain", 0, nullptr); },
                  {ev("plain", R"({"value":"0"})")}},
                 {"int property", [](auto& m) { m.SetUserIntProperty("pr_level", 7); },
                  {R"({"call":"setUserProperty","name":"pr_level","value":"7"})"}},
             });
}

TEST_F(BackendsTest, FacebookLogsAppEventsWithTheValueToSum) {
    MakeOne<FacebookAnalyticSystem>();
    Frames(4);  // the SDK starts a couple of frames later
    // The first-launch line is there because this test begins with no stored install key. A later
    // launch writes only the other two, as the install test below shows.
    EXPECT_EQ(Lines(sdk::facebook::FacebookSdk::kRecordFile),
              (std::vector<std::string>{
                  R"({"call":"logAppEvent","name":"fb_mobile_first_app_launch","valueToSum":null,"params":{}})",
                  R"({"call":"logAppEvent","name":"fb_mobile_activate_app","valueToSum":null,"params":{}})",
                  R"({"call":"activateApp"})"}));
    // The value is passed as text because the record tells null, no value given, from 0.0, a value
    // of zero. ev("pl_user_level", "5.0", "{}") puts 5.0 after valueToSum, without quotes.
    auto ev = [](const char* name, const char* value, const char* params) {
        return std::string(R"({"call":"logAppEvent","name":")") + name + R"(","valueToSum":)" + value +
               R"(,"params":)" + params + "}";
    };
    // The score comes before the type here, since the Facebook record has its keys in alphabetical
    // order.
    const char* level = R"({"pr_level":2,"pr_level_score":340,"pr_level_type":"endless"})";
    // What is summed depends on the event: the level for level events (2.0), the amount for
    // resources (30.0) and the score for a new score (340.0). A summed score is then left out of
    // the parameters, while a failed level sums the level and keeps the score as a parameter. Rows
    // with an empty list check that the call is dropped for this backend.
    RunTable(sdk::facebook::FacebookSdk::kRecordFile,
             {
                 {"tutorial started", [](auto& m) { m.TutorialStarted(); }, {ev("pl_tutorial_started", "0.0", "{}")}},
                 {"tutorial completed", [](auto& m) { m.TutorialCompleted(); },
                  {ev("pl_tutorial_completed", "0.0", "{}"), ev("fb_mobile_tutorial_completion", "null", "{}")}},
                 {"user level", [](auto& m) { m.UserLevelAchieved(5); },
                  {ev("pl_user_level", "5.0", "{}"), ev("fb_mobile_level_achieved", "0.0", R"({"fb_level":5})")}},
                 {"level started", [](auto& m) { m.LevelStarted(2, "endless"); },
                  {ev("pl_level_started", "2.0", R"({"pr_level":2,"pr_level_type":"endless"})")}},
                 {"level failed", [](auto& m) { m.LevelFailed(2, "endless", 340); },
                  {ev("pl_level_failed", "2.0", level)}},
                 {"new score sums the score", [](auto& m) { m.NewScore(2, "endless", 340); },
                  {ev("pl_new_score", "340.0", R"({"pr_level":2,"pr_level_type":"endless"})")}},
                 {"achievement", [](auto& m) { m.AchievementUnlocked("combo5"); },
                  {ev("pl_achievement", "0.0", R"({"pr_content_id":"combo5"})"),
                   ev("fb_mobile_achievement_unlocked", "0.0", R"({"fb_description":"combo5"})")}},
                 {"resource add", [](auto& m) { m.ResourceAdd("coins", 30, "levelup", "reward", "OnLevelUp"); },
                  {ev("pl_resources_add", "30.0",
                      R"({"pr_content_id":"levelup","pr_content_type":"reward","pr_currency":"coins","pr_placement":"OnLevelUp"})")}},
                 {"sign up is not sent", [](auto& m) { m.SocialSignUp(); }, {}},
                 {"share is not sent", [](auto& m) { m.ShareSuccess("s1", "menu"); }, {}},
                 {"custom event", [](auto& m) { m.CustomEvent("ad shown", 3, OneStep()); },
                  {ev("ad_shown", "3.0", R"({"pr_step":"Ads"})")}},
                 {"properties are not supported", [](auto& m) { m.SetUserStringProperty("pr_user_id", "x"); }, {}},
             });
}

TEST_F(BackendsTest, AppsFlyerSendsRichEventsWithTextValues) {
    MakeOne<AppsFlyerAnalyticSystem>();
    Frames(1);
    // Unlike the other two records, this one names the map "values", and the numbers in it are
    // quoted.
    auto ev = [](const char* name, const char* values) {
        return std::string(R"({"call":"sendEvent","name":")") + name + R"(","values":)" + values + "}";
    };
    // An amount travels as af_quantity, so removing 30 coins sends "30" under that key and not
    // under "value". A user level and an achievement both map to af_level_achieved and differ only
    // in their parameter, af_level or af_description.
    RunTable(sdk::appsflyer::AppsFlyer::kRecordFile,
             {
                 {"tutorial started", [](auto& m) { m.TutorialStarted(); }, {ev("pl_tutorial_started", "{}")}},
                 {"tutorial completed", [](auto& m) { m.TutorialCompleted(); },
                  {ev("pl_tutorial_completed", "{}"), ev("af_tutorial_completion", R"({"af_success":"true"})")}},
                 {"user level", [](auto& m) { m.UserLevelAchieved(5); },
                  {ev("pl_user_level", R"({"pr_level":"5"})"), ev("af_level_achieved", R"({"af_level":"5"})")}},
                 {"level started", [](auto& m) { m.LevelStarted(2, "endless"); },
                  {ev("pl_level_started", R"({"pr_level":"2","pr_level_type":"endless"})")}},
                 {"level failed", [](auto& m) { m.LevelFailed(2, "endless", 340); },
                  {ev("pl_level_failed", R"({"pr_level":"2","pr_level_score":"340","pr_level_type":"endless"})")}},
                 {"achievement", [](auto& m) { m.AchievementUnlocked("combo5"); },
                  {ev("pl_achievement", R"({"pr_content_id":"combo5"})"),
                   ev("af_level_achieved", R"({"af_description":"combo5"})")}},
                 {"resource remove", [](auto& m) { m.ResourceRemove("coins", 30, "magnet", "item", "Play"); },
                  {ev("pl_resources_remove",
                      R"({"af_quantity":"30","pr_content_id":"magnet","pr_content_type":"item","pr_currency":"coins","pr_placement":"Play"})")}},
                 {"sign up", [](auto& m) { m.SocialSignUp(); }, {ev("pl_social_signup", "{}"), ev("af_login", "{}")}},
                 {"request success", [](auto& m) { m.RequestSuccess("r1", "menu"); },
                  {ev("pl_request_success", R"({"pr_content_id":"r1","pr_placement":"menu"})")}},
                 {"custom event", [](auto& m) { m.CustomEvent("a:b", 3, OneStep()); },
                  {ev("a_b", R"({"af_quantity":"3","pr_step":"Ads"})")}},
                 {"properties are not supported", [](auto& m) { m.SetUserIntProperty("pr_level", 2); }, {}},
             });
}

// Each backend sends its own value entry on a copy of the caller's map: none of them sends
// another's, whatever order they handle the event in, and the caller's map stays as it was.
TEST_F(BackendsTest, EachBackendSendsTheCallersParametersWithItsOwnValueEntryOnly) {
    eng::GameObject* go = eng::GameObject::Create("Analytics");
    go->SetActive(false);
    // Three backends with three ways to carry the value: af_quantity, a "value" entry, and
    // Facebook's separate number. If they wrote into one shared map, an entry of one would show up
    // in the line of another.
    auto* appsflyer = go->AddComponent<AppsFlyerAnalyticSystem>();
    auto* firebase = go->AddComponent<FirebaseAnalyticSystem>();
    auto* facebook = go->AddComponent<FacebookAnalyticSystem>();
    Make({appsflyer, firebase, facebook}, go);
    Frames(4);  // the social SDK starts a couple of frames later
    // The test keeps its own pointer to the map so that it can change the map between the call and
    // the delivery.
    auto params = OneStep();
    manager->CustomEvent("shared", 3, params);
    (*params)["pr_step"] = "changed later";  // the call took the map as it was
    Frames(2);
    // Only the last line is compared, which leaves out each backend's start-up lines. "Ads"
    // instead of the later text shows that the map was copied at the call, not at delivery.
    EXPECT_EQ(Lines(sdk::appsflyer::AppsFlyer::kRecordFile).back(),
              R"({"call":"sendEvent","name":"shared","values":{"af_quantity":"3","pr_step":"Ads"}})");
    EXPECT_EQ(Lines(sdk::firebase::FirebaseAnalytics::kRecordFile).back(),
              R"({"call":"logEvent","name":"shared","params":{"pr_step":"Ads","value":"3"}})");
    EXPECT_EQ(Lines(sdk::facebook::FacebookSdk::kRecordFile).back(),
              R"({"call":"logAppEvent","name":"shared","valueToSum":3.0,"params":{"pr_step":"Ads"}})");
    // Still pr_step alone; a backend that wrote its value entry into the caller's map would make
    // this larger.
    EXPECT_EQ(params->size(), 1u);
}

// The backend asks the process-wide dependency status at each of the manager's retries (every
// 3 s) and starts at the first one after the check found the services available.
TEST_F(BackendsTest, FirebaseWaitsForTheDependencyCheckAndStartsAtTheNextRetry) {
    using Corvane::FirebaseSDK::FirebaseDependencies;
    // Undoes the Available set by SetUp. It must come before the backend is made, or the first try
    // would already succeed.
    FirebaseDependencies::Reset();  // the check is still running
    auto* firebase = MakeOne<FirebaseAnalyticSystem>();
    manager->TutorialStarted();  // queued while it waits
    // One second passes before the check succeeds and two more after it: 60 + 120 = 180 frames at
    // 1/60 s is exactly 3.0 s. The backend must still be waiting then, which shows that it starts
    // on a retry and not on the change of status.
    Frames(60);
    FirebaseDependencies::Status = sdk::firebase::DependencyStatus::Available;
    Frames(120);
    EXPECT_FALSE(firebase->IsInited) << "not before the retry";
    // Not even the session timeout is written before the start.
    EXPECT_FALSE(eng::DataFolder::Exists(sdk::firebase::FirebaseAnalytics::kRecordFile));
    // Zero means not started. If ten frames bring no start it stays zero, and the comparison with
    // 182 fails.
    uint64_t startedAt = 0;
    for (int i = 0; i < 10 && !startedAt; ++i) {
        Frames(1);
        if (firebase->IsInited) startedAt = eng::Time::frameCount();
    }
    // At the fixed 1/60 s step a retry falls on the first frame past 3.0 s of game time.
    EXPECT_NEAR(double(startedAt), 182, 1);
    // The queued event is delivered on a frame after the start, not during it.
    Frames(1);
    auto lines = Lines(sdk::firebase::FirebaseAnalytics::kRecordFile);
    // Three start-up lines and the tutorial pair make five, so index 3 is the framework event and
    // index 4 the standard one. The assert stops the test before it could index past the end.
    ASSERT_EQ(lines.size(), 5u);  // its start, then the event that waited
    EXPECT_EQ(lines[3], R"({"call":"logEvent","name":"pl_tutorial_started","params":{}})");
}

// Back from the background: the analytics service counts an app open and the social SDK an
// activation, also for a backend that is not ready yet (the social one then starts).
TEST_F(BackendsTest, ComingBackFromTheBackgroundOpensAndActivatesTheAppAgain) {
    eng::GameObject* go = eng::GameObject::Create("Analytics");
    go->SetActive(false);
    go->AddComponent<FirebaseAnalyticSystem>();
    go->AddComponent<FacebookAnalyticSystem>();
    Make({go->GetComponent<FirebaseAnalyticSystem>(), go->GetComponent<FacebookAnalyticSystem>()}, go);
    Frames(4);
    // Counts the lines that contain the text, each at most once. The record is read anew on each
    // call, so the counts run from the start of the test.
    auto count = [](const char* file, const std::string& what) {
        int n = 0;
        for (const auto& line : Lines(file)) n += line.find(what) != std::string::npos;
        return n;
    };
    const char* fb = sdk::facebook::FacebookSdk::kRecordFile;
    const char* firebase = sdk::firebase::FirebaseAnalytics::kRecordFile;
    // No frames run between the pause calls and the counts: the backends must react inside
    // SetApplicationPaused itself.
    eng::Engine::SetApplicationPaused(true);
    EXPECT_EQ(count(firebase, R"("name":"app_open")"), 1) << "going adds nothing";
    eng::Engine::SetApplicationPaused(false);
    EXPECT_EQ(count(firebase, R"("name":"app_open")"), 2);
    // One activation from the start and one from the return.
    EXPECT_EQ(count(fb, R"("name":"fb_mobile_activate_app")"), 2);
    EXPECT_EQ(count(fb, R"({"call":"activateApp"})"), 2);

    // The social SDK forgot its start (a fresh process restored in the background).
    sdk::facebook::FacebookSdk::Reset();
    auto* facebook = go->GetComponent<FacebookAnalyticSystem>();
    // Resetting the SDK does not touch the component, which would still take itself for started.
    // Both sides have to forget the start to act out a restored process.
    facebook->IsInited = false;
    eng::Engine::SetApplicationPaused(true);
    eng::Engine::SetApplicationPaused(false);
    // The return only sets the start going; the SDK needs a few frames to finish it.
    Frames(4);
    EXPECT_TRUE(facebook->IsInited);
    // The start, the first return and this restart make three. The record file outlives the SDK
    // reset, so the earlier two still count.
    EXPECT_EQ(count(fb, R"({"call":"activateApp"})"), 3);
}

TEST_F(BackendsTest, AppsFlyerWithoutAKeyNeverStartsAndItsKeysNeverShowInClear) {
    // Made before the backend, so that the lines of its very first start are captured and later
    // searched for keys.
    eng::LogCapture log;
    auto* appsflyer = MakeOne<AppsFlyerAnalyticSystem>();
    // Must happen before the first frame, where the start is tried and the key is needed.
    appsflyer->AppsflyerDevKey.clear();
    Frames(1);
    EXPECT_TRUE(log.Contains("OnSystemInitErrorEvent: AppsFlyerAnalyticSystem : appsflyer config error"));
    EXPECT_FALSE(appsflyer->IsInited);
    EXPECT_TRUE(manager->initComplete());  // start-up does not wait for it

    SetDevelopmentBuild(true);  // the debug lines are written too
    appsflyer->AppsflyerDevKey = "secret-dev-key-9f3a";
    appsflyer->IosAppNumberID = "id1234567890";
    // 182 frames are about 3.03 s, just past the 3 s retry interval, so the failed backend tries
    // again with the key now set.
    Frames(182);  // the next retry
    ASSERT_TRUE(appsflyer->IsInited);
    std::string record = eng::DataFolder::Read(sdk::appsflyer::AppsFlyer::kRecordFile).value_or("");
    EXPECT_NE(record.find(R"("devKey":"***************9f3a")"), std::string::npos) << record;
    // Only the last four characters stay readable. They are not the end of IosAppNumberID, so a
    // different id is in use on this platform, and the iOS number must not appear at all.
    EXPECT_NE(record.find(R"("appId":"*****************wfen")"), std::string::npos) << record;
    // Pieces from the parts that must be masked. Each is looked for in the record and in every
    // captured log line, including those written with the debug lines on.
    for (const char* secret : {"secret-dev", "id123456", "com.corvane"}) {
        EXPECT_EQ(record.find(secret), std::string::npos) << secret;
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

TEST_F(BackendsTest, TheFacebookInstallEventIsLoggedOncePerInstallation) {
    MakeOne<FacebookAnalyticSystem>();
    Frames(4);
    EXPECT_EQ(eng::Prefs::GetInt(FacebookAnalyticSystem::APP_INSTALL), 1);

    // The next launch: a fresh SDK, the same stored keys.
    ASSERT_TRUE(eng::Prefs::Flush());
    eng::Engine::Reset();
    eng::Prefs::Load();
    // The locator still holds the manager of the first launch; it is emptied before a second one
    // is bound.
    Corvane::ServiceLocator::Clear();
    sdk::facebook::FacebookSdk::Reset();
    // Deleted so that the comparison below sees the lines of the second launch only.
    eng::DataFolder::Delete(sdk::facebook::FacebookSdk::kRecordFile);
    MakeOne<FacebookAnalyticSystem>();
    Frames(4);
    EXPECT_EQ(Lines(sdk::facebook::FacebookSdk::kRecordFile),
              (std::vector<std::string>{
                  R"({"call":"logAppEvent","name":"fb_mobile_activate_app","valueToSum":null,"params":{}})",
                  R"({"call":"activateApp"})"}));
}

TEST_F(BackendsTest, TheGameAnalyticsPlaceholderFailsEveryStartWithoutStoppingTheOthers) {
    eng::LogCapture log;
    eng::GameObject* go = eng::GameObject::Create("Analytics");
    go->SetActive(false);
    // Placed before AppsFlyer in the list, so a failure that ended the manager's loop would keep
    // AppsFlyer from starting.
    auto* placeholder = go->AddComponent<GameAnalyticsAnalyticSystem>();
    auto* appsflyer = go->AddComponent<AppsFlyerAnalyticSystem>();
    Make({placeholder, appsflyer}, go);
    manager->TutorialStarted();
    // 182 frames cover the first try and the retry after 3 s, but not the next one at 6 s, so
    // exactly two errors are expected.
    Frames(1 + 181);
    EXPECT_EQ(log.Count("Insert SDK_GA scriptable symbol in project settings"), 2);  // first frame and one retry
    EXPECT_FALSE(placeholder->IsInited);
    EXPECT_TRUE(appsflyer->IsInited);
    // The queues are separate: this one keeps its event while AppsFlyer has already delivered its
    // own copy.
    EXPECT_EQ(placeholder->EventQueue.size(), 1u);  // never delivered
    // For AppsFlyer the tutorial start is a single event without a standard partner, so with the
    // start line the record has two lines.
    EXPECT_EQ(Lines(sdk::appsflyer::AppsFlyer::kRecordFile).size(), 2u);  // start, tutorial
}

}  // namespace
