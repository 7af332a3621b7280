#include "framework/remote/FirebaseRemoteConfigManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "framework/remote/FirebaseCloudMessagingManager.h"
#include "framework/remote/FirebaseDependencies.h"
#include "framework/remote/FirebaseRemoteComponent.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::FirebaseSDK;
using sdk::firebase::RemoteConfigStandIn;

// The target that the binders write to. Its starting values 3, 0.5, true and "start" are what the
// tests expect wherever a pass is refused or a key is absent.
struct Tuned : eng::Component {
    int lives = 3;
    float chance = 0.5f;
    bool enabled = true;
    std::string title = "start";
    // Only fields declared here can be reached by name, and the limits belong to the check: lives
    // takes 0 to 9, chance 0 to 1, so a remote "10" for lives is refused and not clamped.
    void DeclareFields(eng::FieldList& f) override {
        f.Add("lives", &lives, 0, 9);
        f.Add("chance", &chance, 0.0f, 1.0f);
        f.Add("enabled", &enabled);
        f.Add("title", &title);
    }
};

// The dependency status and the applied values are static and outlive an engine reset, so the
// fixture clears them itself.
class RemoteConfigTest : public testing_support::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        FirebaseDependencies::Reset();
        FirebaseRemoteComponent::Applied().clear();
    }
    void TearDown() override {
        FirebaseDependencies::Reset();
        FrameworkTest::TearDown();
    }
    // Builds the manager on an inactive object, so that the service, the wait setting and the
    // ready action are set before it starts. The fetch begins only when frames run, so the caller
    // can still change the manager after this returns.
    FirebaseRemoteConfigManager* Manager(RemoteConfigStandIn::Settings settings, bool wait = true) {
        eng::GameObject* go = eng::GameObject::Create("Remote");
        go->SetActive(false);
        auto* m = go->AddComponent<FirebaseRemoteConfigManager>();
        m->service = std::make_shared<RemoteConfigStandIn>(std::move(settings));
        m->waitForFetch = wait;
        m->OnInitActions.push_back([this] {
            ++initActions;
            // Kept so that a test can prove the ready actions ran on the main thread and not on
            // the fetch worker.
            initThread = std::this_thread::get_id();
        });
        Corvane::ServiceLocator::Bind(m);
        go->SetActive(true);
        return m;
    }
    // Puts the target and its binder on one object. When it is called before the values have
    // arrived, the binder gets them later through the manager's update notification.
    Tuned* Target(std::vector<FirebaseRemoteFieldByName::RemoteVar> vars) {
        eng::GameObject* go = eng::GameObject::Create("Target");
        auto* t = go->AddComponent<Tuned>();
        auto* b = go->AddComponent<FirebaseRemoteFieldByName>();
        b->targetComponent = t;
        b->remoteVars = std::move(vars);
        return t;
    }
    int initActions = 0;
    std::thread::id initThread;
};

// Pairs of field name and remote key. They differ on purpose, so a binder that looked up the field
// name would be caught.
const std::vector<FirebaseRemoteFieldByName::RemoteVar> kAllVars = {
    {"lives", "game_lives"}, {"chance", "game_chance"}, {"enabled", "game_enabled"}, {"title", "game_title"}};

// Remote text is outside input: every pass is checked whole before anything is written.
TEST_F(RemoteConfigTest, BinderWritesAWholeValidPassOrNothing) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        int lives;
        float chance;
        bool enabled;
        const char* title;
        bool warns;
    };
    // In "wrong type stops the pass", lives = 5 is valid by itself, but chance = "lots" is not, so
    // lives stays at 3. "C-locale decimal" reads " +1.5e-1 " as 0.15 whatever the system's decimal
    // sign is. A missing key is no error and gives no warning; a value that does not fit gives
    // one.
    const Case cases[] = {
        {"every kind", {{"game_lives", "7"}, {"game_chance", "0.25"}, {"game_enabled", "False"}, {"game_title", "hi"}}, 7, 0.25f, false, "hi", false},
        {"C-locale decimal, sign and blanks", {{"game_chance", " +1.5e-1 "}, {"game_lives", " 2"}}, 2, 0.15f, true, "start", false},
        {"a key the service lacks leaves its field", {{"game_lives", "4"}}, 4, 0.5f, true, "start", false},
        {"unrelated keys are not read", {{"lives", "8"}, {"other", "x"}}, 3, 0.5f, true, "start", false},
        {"wrong type stops the pass", {{"game_lives", "5"}, {"game_chance", "lots"}}, 3, 0.5f, true, "start", true},
        {"decimal comma is no number", {{"game_chance", "0,5"}}, 3, 0.5f, true, "start", true},
        {"fraction for a whole number", {{"game_lives", "2.5"}, {"game_title", "x"}}, 3, 0.5f, true, "start", true},
        {"out of range stops the pass", {{"game_title", "x"}, {"game_lives", "10"}}, 3, 0.5f, true, "start", true},
        {"out of range decimal", {{"game_chance", "1.01"}}, 3, 0.5f, true, "start", true},
        {"not a boolean", {{"game_enabled", "1"}}, 3, 0.5f, true, "start", true},
        {"infinity", {{"game_chance", "inf"}}, 3, 0.5f, true, "start", true},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh engine and locator, or its binder could find the manager and
        // values of the case before.
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        FirebaseDependencies::Status = DependencyStatus::Available;
        eng::LogCapture log;
        Manager({"", false, c.values});
        // This frame lets the manager load before the target exists, so the binder finds the
        // values ready when it starts.
        Frames(1);
        Tuned* t = Target(kAllVars);
        Frames(1);
        EXPECT_EQ(t->lives, c.lives) << c.name;
        EXPECT_FLOAT_EQ(t->chance, c.chance) << c.name;
        EXPECT_EQ(t->enabled, c.enabled) << c.name;
        EXPECT_EQ(t->title, c.title) << c.name;
        EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning) > 0, c.warns) << c.name;
    }
}

// A wrong field name is a mistake in the binder's setup, not in the remote data. It costs only its
// own entry and, unlike a bad value, does not stop the pass.
TEST_F(RemoteConfigTest, AFieldTheTargetDoesNotDeclareIsSkippedAndTheRestApplies) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    eng::LogCapture log;
    Manager({"", false, {{"game_lives", "6"}, {"k", "1"}}});
    Frames(1);
    Tuned* t = Target({{"secret", "k"}, {"lives", "game_lives"}});
    Frames(1);
    EXPECT_EQ(t->lives, 6);
    EXPECT_TRUE(log.Contains("names no field 'secret'"));
    // Only keys that reached a field are recorded as applied, so "k" is absent although the
    // service has a value for it.
    EXPECT_EQ(FirebaseRemoteComponent::Applied().count("k"), 0u);
    // A whole number is recorded as a 64-bit integer, not as the remote text "6".
    EXPECT_EQ(std::get<int64_t>(FirebaseRemoteComponent::Applied().at("game_lives")), 6);
}

TEST_F(RemoteConfigTest, DocumentsOverTheCapOrNotObjectsBringNothingButStartUpGoesOn) {
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // Well-formed, with a usable lives = 5. The padding alone is as long as the cap, so size is
    // the only reason to refuse it.
    std::string big = "{\"game_lives\": 5, \"pad\": \"" + std::string(RemoteConfigStandIn::kMaxDocumentBytes, 'x') + "\"}";
    const Case cases[] = {
        {"over the cap", big, "larger than"},
        {"an array", "[1, 2]", "not a JSON object"},
        {"broken", "{\"game_lives\": ", "not a JSON object"},
        // Every value but a string is turned back into text: 65,000 levels overflowed the stack.
        {"nested 65,000 deep", "{\"game_lives\": 5, \"a\": " + std::string(65000, '[') + std::string(65000, ']') + "}",
         "nests deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        initActions = 0;
        FirebaseDependencies::Status = DependencyStatus::Available;
        ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", c.text));
        eng::LogCapture log;
        Manager({eng::DataFolder::PathOf("remote_config.json"), true, {}});
        Frames(1);
        Tuned* t = Target(kAllVars);
        Frames(1);
        // Two of the documents hold lives = 5, so a 3 here shows that a refused document is not
        // used in part.
        EXPECT_EQ(t->lives, 3) << c.name;
        EXPECT_EQ(initActions, 1) << c.name << ": a failed fetch still ends the first load";
        EXPECT_TRUE(log.Contains(c.problem)) << c.name;
    }
}

// Separates the two halves of a fetch: the worker finishes it, and a later manager frame on the
// main thread applies it and runs the ready actions.
TEST_F(RemoteConfigTest, FetchCompletesOnAWorkerAndIsAppliedOnTheMainThread) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", "{\"game_lives\": 8, \"game_title\": \"remote\"}"));
    auto* m = Manager({eng::DataFolder::PathOf("remote_config.json"), false, {}}, /*wait=*/false);
    std::thread::id fetchThread;
    // A binder already waiting gets the values through the update notification.
    Tuned* t = Target(kAllVars);
    Frames(1);  // the manager's first frame starts the fetch
    // Blocks until the worker is done, so the result does not depend on timing and the next frame
    // is sure to find it.
    m->service->WaitIdle();
    // The worker only sets flags. A fetch that was done before the manager's Update of that same
    // frame is applied there already; otherwise nothing may have reached the fields yet.
    if (initActions == 0) {
        EXPECT_EQ(t->lives, 3) << "nothing is written from the worker";
    }
    Frames(1);
    EXPECT_EQ(initActions, 1);
    EXPECT_EQ(initThread, std::this_thread::get_id());
    EXPECT_EQ(t->lives, 8);
    EXPECT_EQ(t->title, "remote");
    Frames(5);
    EXPECT_EQ(initActions, 1) << "runs once";

    // The service's own callback thread is not the main one.
    RemoteConfigStandIn direct({"", false, {{"a", "1"}}});
    // The callback writes a local variable from the worker, so WaitIdle has to come before that
    // variable is read or goes out of scope.
    direct.Fetch([&fetchThread](bool) { fetchThread = std::this_thread::get_id(); });
    direct.WaitIdle();
    EXPECT_NE(fetchThread, std::this_thread::get_id());
    // The fetched values are activated first and read after that, the same order the manager's
    // path has to keep.
    EXPECT_TRUE(direct.Activate());
    EXPECT_EQ(direct.GetValue("a"), "1");
}

// A page without worker threads fetches in place; the values reach the game through the
// manager's frame as from a worker that was done at once.
TEST_F(RemoteConfigTest, WithoutWorkerThreadsTheFetchIsDoneInPlaceAndAppliedAsBefore) {
    // The destructor turns worker threads back on even when an ASSERT leaves the test early, as
    // the setting is global to the platform.
    struct NoThreads {
        NoThreads() { eng::Platform::SetWorkerThreads(false); }
        ~NoThreads() { eng::Platform::SetWorkerThreads(true); }
    } noThreads;
    FirebaseDependencies::Status = DependencyStatus::Available;
    ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", "{\"game_lives\": 8}"));
    auto* m = Manager({eng::DataFolder::PathOf("remote_config.json"), false, {}}, /*wait=*/false);
    Tuned* t = Target(kAllVars);
    // No WaitIdle is needed, since the fetch is over before the call that starts it returns.
    Frames(2);
    EXPECT_EQ(t->lives, 8);
    EXPECT_EQ(initActions, 1);
    EXPECT_EQ(initThread, std::this_thread::get_id());
    std::thread::id fetchThread;
    m->service->Fetch([&fetchThread](bool) { fetchThread = std::this_thread::get_id(); });
    // Compared right after the call, with no waiting: an unset thread id would mean that the
    // callback had not run yet.
    EXPECT_EQ(fetchThread, std::this_thread::get_id()) << "done before Fetch returned, on this thread";
}

// The services become usable at `availableAt` seconds; both managers look again every second,
// five times.
TEST_F(RemoteConfigTest, RetrySchedulesAtTheFixedStep) {
    struct Case {
        float availableAt;
        bool reached;
        int retries;
    };
    // The first look is at 0 s and the retries come at about 1, 2, 3, 4 and 5 s. Available at 3.2
    // s is seen by the fourth retry and at 4.9 s by the fifth; at 6.0 s the retries are used up,
    // so the manager never becomes ready.
    const Case cases[] = {{0.0f, true, 0}, {3.2f, true, 4}, {4.9f, true, 5}, {6.0f, false, 5}};
    for (const Case& c : cases) {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        // Makes the services unavailable again; the status of the previous case would otherwise
        // carry over, as an engine reset does not own it.
        FirebaseDependencies::Reset();
        initActions = 0;
        // For 0 the status must be set before the first frame, so that no retry is counted.
        if (c.availableAt == 0) FirebaseDependencies::Status = DependencyStatus::Available;
        auto* m = Manager({"", false, {{"k", "v"}}});
        auto* push = eng::GameObject::Create("Push")->AddComponent<FirebaseCloudMessagingManager>();
        push->service = std::make_shared<sdk::firebase::MessagingStandIn>(sdk::firebase::MessagingStandIn::Settings{});
        // Eight seconds at 60 frames each, enough to pass the fifth retry and the 6-second case
        // and show that no sixth retry follows.
        for (int frame = 0; frame < 8 * 60; ++frame) {
            // Seconds become a frame number: 3.2 s is frame 192.
            if (c.availableAt > 0 && frame == int(c.availableAt * 60)) FirebaseDependencies::Status = DependencyStatus::Available;
            Frames(1);
        }
        std::string what = "available at " + std::to_string(c.availableAt);
        EXPECT_EQ(initActions, c.reached ? 1 : 0) << what;
        EXPECT_EQ(m->GetValue("k"), c.reached ? "v" : "") << what;
        EXPECT_EQ(m->tryLoadCounter(), c.retries) << what;
        EXPECT_EQ(push->subscribed(), c.reached) << what;
        EXPECT_EQ(push->tryLoadCounter(), c.retries) << what;
    }
}

// Back from the background the manager fetches again when asked to (UpdateOnPause), and the
// binders take the new values; going away fetches nothing, and a refresh runs no ready actions.
TEST_F(RemoteConfigTest, ComingBackFromTheBackgroundRefreshesWhenAsked) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", "{\"game_lives\": 4}"));
    for (bool updateOnPause : {true, false}) {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        initActions = 0;
        auto* m = Manager({eng::DataFolder::PathOf("remote_config.json"), false, {}});
        // Set after the manager was built but before any frame, and long before the pause that
        // reads it.
        m->UpdateOnPause = updateOnPause;
        Tuned* t = Target(kAllVars);
        Frames(2);
        ASSERT_EQ(t->lives, 4);
        // The document changes while the game runs; the fields may show it only after a new fetch.
        ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", "{\"game_lives\": 6}"));
        eng::Engine::SetApplicationPaused(true);
        Frames(2);
        EXPECT_EQ(t->lives, 4) << "nothing is fetched on the way out";
        eng::Engine::SetApplicationPaused(false);
        // Two frames leave room for the fetch and for applying it. With UpdateOnPause lives goes
        // from 4 to 6, without it lives stays at 4.
        Frames(2);
        EXPECT_EQ(t->lives, updateOnPause ? 6 : 4) << "UpdateOnPause " << updateOnPause;
        // A refresh updates the binders but does not run the ready actions again, so code that
        // relies on them for one-time setup is not repeated.
        EXPECT_EQ(initActions, 1);
        // Puts the first document back, so the second pass also starts from 4.
        ASSERT_TRUE(eng::DataFolder::Write("remote_config.json", "{\"game_lives\": 4}"));
    }
}

TEST_F(RemoteConfigTest, NothingIsReadWhileUnavailableOrAfterLoadError) {
    auto* m = Manager({"", false, {{"k", "v"}}});
    Frames(1);
    EXPECT_EQ(m->GetValue("k"), "");
    // Made available before the load error, so that the refresh below is stopped by the error and
    // not by the missing services.
    FirebaseDependencies::Status = DependencyStatus::Available;
    m->LoadError();
    // A load error still runs the ready actions, so a start that waits for them can go on with the
    // built-in values.
    EXPECT_EQ(initActions, 1);
    m->UpdateRemoteConfig();
    Frames(1);
    EXPECT_EQ(m->GetValue("k"), "") << "a refresh after a load error does nothing";
}

TEST_F(RemoteConfigTest, JsonObjectBinderPoursMembersOverFieldsWholeOrNothing) {
    struct Case {
        const char* json;
        int lives;
        const char* title;
    };
    // The same rule as for single keys, within one JSON text: title = 5 has the wrong type, so the
    // valid lives = 4 beside it is not written either. 40 is outside the declared 0 to 9.
    const Case cases[] = {
        {R"({"lives": 4, "title": "j"})", 4, "j"},
        {R"({"lives": 4, "title": 5})", 3, "start"},
        {R"({"lives": 40})", 3, "start"},
        {R"({"lives": [1]})", 3, "start"},
        {R"(not json)", 3, "start"},
    };
    for (const Case& c : cases) {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        FirebaseDependencies::Status = DependencyStatus::Available;
        // The remote value is itself a JSON text, stored under one key, and its members are
        // matched with field names.
        Manager({"", false, {{"blob", c.json}}});
        Frames(1);
        eng::GameObject* go = eng::GameObject::Create("Target");
        auto* t = go->AddComponent<Tuned>();
        auto* b = go->AddComponent<FirebaseRemoteJsonObject>();
        b->targetComponent = t;
        b->RemoteConfigVar = "blob";
        Frames(1);
        EXPECT_EQ(t->lives, c.lives) << c.json;
        EXPECT_EQ(t->title, c.title) << c.json;
    }
}

TEST_F(RemoteConfigTest, FieldAllReadsEveryFieldByItsOwnName) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    // The keys are the field names themselves, with no mapping. chance and enabled have no key
    // here and keep their values.
    Manager({"", false, {{"lives", "7"}, {"title", ""}}});
    Frames(1);
    eng::GameObject* go = eng::GameObject::Create("Target");
    auto* t = go->AddComponent<Tuned>();
    go->AddComponent<FirebaseRemoteFieldAll>()->targetComponent = t;
    Frames(1);
    EXPECT_EQ(t->lives, 7);
    EXPECT_EQ(t->title, "start") << "empty text leaves its field alone";
}

}  // namespace

namespace {

// A token file that holds no token is kept aside with a line before a new token replaces it;
// one that is no file is never replaced.
TEST_F(RemoteConfigTest, ADamagedTokenFileIsKeptAsideAndOneThatIsNoFileIsLeftAlone) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    // Text with a blank in it, an empty file, one that is far too long, and one with a control
    // byte: none of them may be used as a token.
    const std::string damaged[] = {"two words\n", "", std::string(2000, 'a'), "token\x01\n"};
    // Each call makes a new manager, which reads the token file at its own start, so one engine
    // serves all cases. One frame is enough for it to register.
    auto subscribe = [this] {
        auto* push = eng::GameObject::Create("Push")->AddComponent<FirebaseCloudMessagingManager>();
        push->service = std::make_shared<sdk::firebase::MessagingStandIn>(sdk::firebase::MessagingStandIn::Settings{});
        Frames(1);
        return push->subscribed();
    };
    for (const std::string& text : damaged) {
        std::string name = text.substr(0, 12);
        // Without this, the copy from the previous case could be taken for this one's.
        eng::DataFolder::Delete("sdk/messaging_token.txt.corrupt");
        ASSERT_TRUE(eng::DataFolder::Write("sdk/messaging_token.txt", text));
        eng::LogCapture log;
        EXPECT_TRUE(subscribe()) << name;
        EXPECT_EQ(log.Count("sdk/messaging_token.txt holds no token; kept it as sdk/messaging_token.txt.corrupt and registering a new one"), 1)
            << name;
        EXPECT_EQ(eng::DataFolder::Read("sdk/messaging_token.txt.corrupt").value_or("<none>"), text) << name;
        EXPECT_EQ(eng::DataFolder::Read("sdk/messaging_token.txt").value_or(""), "standin-device-token-0001\n") << name;
    }
    // The last case left a good token behind; it must go before the FIFO can be made at that path.
    eng::DataFolder::Delete("sdk/messaging_token.txt");
    ASSERT_EQ(::mkfifo(eng::DataFolder::PathOf("sdk/messaging_token.txt").c_str(), 0644), 0);
    eng::LogCapture log;
    // Registration still succeeds, as the new token is held in memory for this run and never
    // written to the FIFO.
    EXPECT_TRUE(subscribe());
    EXPECT_EQ(log.Count("sdk/messaging_token.txt is a FIFO, not a file; registering with a new token for this run only"), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(eng::DataFolder::PathOf("sdk/messaging_token.txt")));
}

TEST_F(RemoteConfigTest, PushRegistrationNeverShowsTheTokenAndLogsOnlyTheSender) {
    FirebaseDependencies::Status = DependencyStatus::Available;
    // A well-formed stored token is reused, which the record shows below by its last four
    // characters.
    ASSERT_TRUE(eng::DataFolder::Write("sdk/messaging_token.txt", "deviceTokenSecret9876\n"));
    sdk::firebase::MessagingStandIn::Settings s;
    // In the second message JSON decodes the two escapes to a newline and a bell, so the sender
    // holds real control bytes. Each is logged as one question mark, which keeps a sender from
    // starting a log line of its own.
    s.messages = {R"({"from": "news", "body": "hello"})", R"({"from": "evil\n\u0007sender"})", "not json"};
    eng::LogCapture log;
    auto* push = eng::GameObject::Create("Push")->AddComponent<FirebaseCloudMessagingManager>();
    push->service = std::make_shared<sdk::firebase::MessagingStandIn>(s);
    Frames(1);
    EXPECT_TRUE(push->subscribed());
    EXPECT_TRUE(log.Contains("Received Registration Token: "));
    EXPECT_TRUE(log.Contains("Received a new message from: news"));
    EXPECT_TRUE(log.Contains("Received a new message from: evil??sender")) << "control bytes never reach the log";
    EXPECT_EQ(log.Count("Received a new message from: "), 2) << "a message that is no JSON object is dropped";
    // Looks for the middle of the token and not the whole, so that a partly shown token is caught
    // too.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("TokenSecret"), std::string::npos) << line.text;
    std::string record = eng::DataFolder::Read("sdk/messaging.jsonl").value_or("");
    EXPECT_EQ(record.find("TokenSecret"), std::string::npos);
    // The record keeps only a star and the last four characters, enough to tell tokens apart
    // without storing one.
    EXPECT_NE(record.find("*9876"), std::string::npos) << record;
}

}  // namespace
