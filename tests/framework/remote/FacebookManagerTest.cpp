#include "framework/remote/FacebookManager.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/remote/FacebookButtonLogin.h"
#include "framework/remote/FacebookLoginPanel.h"
#include "framework/remote/NetworkManager.h"
#include "framework/remote/OpenLinkButton.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Facebook;
using sdk::facebook::LoginStandIn;

class FacebookTest : public testing_support::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Prefs are cleared before and after each test, so that an FB_logined left by one test
        // cannot log the next one in at start.
        eng::Prefs::Clear();
    }
    void TearDown() override {
        eng::Prefs::Clear();
        FrameworkTest::TearDown();
    }
    // One process: the services, the two buttons. The session file stays in the data folder.
    void Launch(LoginStandIn::Settings settings = {}, bool network = true) {
        // Persist comes before Reset and Load after it, so a key a test sets just before Launch,
        // such as FB_logined = 1, is there when the new manager starts.
        eng::Engine::Persist();
        eng::Engine::Reset();
        eng::Prefs::Load();
        Corvane::ServiceLocator::Clear();
        // Only the ready count starts over with each launch; noNetwork keeps counting through the
        // whole test.
        ready = 0;
        eng::GameObject* go = eng::GameObject::Create("Services");
        go->SetActive(false);
        manager = go->AddComponent<FacebookManager>();
        service = std::make_shared<LoginStandIn>(settings);
        manager->service = service;
        manager->InitCompletedActions.push_back([this] { ++ready; });
        net = go->AddComponent<Corvane::Network::NetworkManager>();
        net->reachableSetting = network;
        net->NoNetworkOnCheck.push_back([this] { ++noNetwork; });
        Corvane::ServiceLocator::Bind(manager);
        Corvane::ServiceLocator::Bind(net);
        go->SetActive(true);
        Frames(2);  // the services come up first, the buttons with the game's screens
        login = Button<FacebookButtonLogin>("Login");
        logout = Button<FacebookButtonLogout>("Logout");
        Frames(1);
    }
    // The plain button goes on first, so it is already on the object when the login or logout
    // component is added.
    template <class T>
    eng::GameObject* Button(const char* name) {
        eng::GameObject* o = eng::GameObject::Create(name);
        o->AddComponent<eng::Button>();
        o->AddComponent<T>();
        return o;
    }
    // Invokes the handlers directly, without pointer input and without looking at activeSelf;
    // visibility has to be checked separately.
    static void Click(eng::GameObject* o) { o->GetComponent<eng::Button>()->onClick.Invoke(); }
    std::vector<std::string> Recorded() {
        std::vector<std::string> out;
        auto text = eng::DataFolder::Read("sdk/facebook.jsonl");
        if (!text) return out;
        size_t start = 0;
        // Each record has to end with a newline, because the next one is looked for right behind
        // it.
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            auto line = nlohmann::json::parse(text->substr(start, end - start));
            out.push_back(line["event"].get<std::string>() + (line.contains("result") ? ":" + line["result"].get<std::string>() : ""));
            start = end + 1;
        }
        return out;
    }

    FacebookManager* manager = nullptr;
    Corvane::Network::NetworkManager* net = nullptr;
    std::shared_ptr<LoginStandIn> service;
    eng::GameObject *login = nullptr, *logout = nullptr;
    int ready = 0, noNetwork = 0;
};

// Follows one player over two launches. The stored key and the session file are what link them;
// the flags on the manager start fresh in the second one.
TEST_F(FacebookTest, FirstLaunchLoginNextLaunchAutoLoginThenLogoutAndLoginAgain) {
    Launch();
    EXPECT_EQ(ready, 1) << "ready right after the service started";
    EXPECT_FALSE(eng::Prefs::HasKey("FB_logined"));
    EXPECT_TRUE(login->activeSelf());
    EXPECT_FALSE(logout->activeSelf());

    Click(login);
    Frames(1);
    EXPECT_EQ(eng::Prefs::GetInt("FB_logined"), 1);
    EXPECT_TRUE(manager->LoginCompleted());
    EXPECT_EQ(ready, 2) << "readiness again after the login";
    EXPECT_FALSE(login->activeSelf());
    EXPECT_TRUE(logout->activeSelf());

    // The next process: logged in again without a dialog.
    Launch();
    EXPECT_TRUE(manager->LoginCompleted());
    // A login restored at start counts as completed but not as processed, which tells it apart
    // from one that went through a request.
    EXPECT_FALSE(manager->LoginProcessed());
    EXPECT_TRUE(logout->activeSelf());

    Click(logout);
    Frames(1);
    EXPECT_EQ(eng::Prefs::GetInt("FB_logined"), 1 - 1);
    EXPECT_FALSE(manager->LoginCompleted()) << "logout clears the flags";
    EXPECT_TRUE(login->activeSelf());
    Click(login);
    Frames(1);
    EXPECT_TRUE(manager->LoginCompleted()) << "a second login in the same session goes through";
    // The second launch shows as "init" followed by "token_refresh" where a dialog would have
    // given "login_request". Only after the logout does a new request appear.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"init", "login_request", "login:success", "init", "token_refresh",
                                                    "logout", "login_request", "login:success"}));
}

// A browser build has no LOG OUT: the logged-in player sees neither button there.
TEST_F(FacebookTest, LogoutStaysHiddenInTheBrowserBuild) {
    // Set before Launch, so that the services and buttons already see the web platform when they
    // start.
    eng::Platform::services().device.platform = eng::PlatformName::Web;
    Launch();
    Click(login);
    Frames(1);
    ASSERT_TRUE(manager->LoginCompleted());
    EXPECT_FALSE(login->activeSelf());
    EXPECT_FALSE(logout->activeSelf());
}

// With the key stored and the session expired, the start itself asks for a login, without a click.
// Each reply must leave the key at 1, so a cancelled or failed login is not remembered as a
// logout.
TEST_F(FacebookTest, AnExpiredSessionOpensTheLoginAtStartAndAFailureKeepsTheKey) {
    struct Case {
        LoginStandIn::Reply reply;
        int stored;
        bool completed;
    };
    const Case cases[] = {{LoginStandIn::Reply::Accept, 1, true},
                          {LoginStandIn::Reply::Cancel, 1, false},
                          {LoginStandIn::Reply::Error, 1, false}};
    for (const Case& c : cases) {
        eng::Prefs::SetInt("FB_logined", 1);
        // The record is removed for each case, so index 1 below is this launch's second event,
        // right after "init", and not one from an earlier case.
        eng::DataFolder::Delete("sdk/facebook.jsonl");
        int errors = 0;
        LoginStandIn::Settings s;
        s.reply = c.reply;
        s.sessionExpired = true;
        Launch(s);
        auto sub = manager->LoginErrorEvent.Subscribe([&errors] { ++errors; });
        EXPECT_EQ(eng::Prefs::GetInt("FB_logined"), c.stored) << int(c.reply);
        EXPECT_EQ(manager->LoginCompleted(), c.completed) << int(c.reply);
        EXPECT_EQ(manager->LoginProcessed(), c.completed) << int(c.reply) << ": a failed login can be tried again";
        EXPECT_EQ(login->activeSelf(), !c.completed) << int(c.reply);
        EXPECT_EQ(ready, 1) << int(c.reply) << ": readiness comes with the login's result";
        EXPECT_EQ(Recorded().at(1), "login_request") << int(c.reply);
    }
}

// The manager matches an answer to its request by number. Without that, a late answer could log
// the player in after a logout or complete the wrong request.
TEST_F(FacebookTest, OnlyTheAnswerToTheRequestInFlightCounts) {
    LoginStandIn::Settings s;
    s.awaitViewer = true;  // the answer waits, as at the window's panel
    Launch(s);
    manager->Login();
    EXPECT_TRUE(service->asking());
    sdk::facebook::LoginResult stale;
    // No request here has the number 99, so this answer must change nothing although one is being
    // waited for.
    stale.request = 99;
    stale.user = "Someone";
    manager->OnLoginResult(stale);
    EXPECT_FALSE(manager->LoginCompleted()) << "an answer to another request";
    service->Answer(LoginStandIn::Reply::Accept);
    Frames(1);
    EXPECT_TRUE(manager->LoginCompleted());
    EXPECT_EQ(ready, 2);

    // The same answer once more, after a logout: ignored.
    sdk::facebook::LoginResult again;
    // Number 1 stands for the request that was already answered. After the logout nothing is in
    // flight, so neither the flags nor the ready count of 2 may move.
    again.request = 1;
    manager->Logout();
    manager->OnLoginResult(again);
    EXPECT_FALSE(manager->LoginCompleted());
    EXPECT_EQ(ready, 2);
}

TEST_F(FacebookTest, TheWindowsPanelAsksAndItsAnswerEndsTheLogin) {
    LoginStandIn::Settings s;
    s.awaitViewer = true;
    s.user = "Robin";
    Launch(s);
    eng::GameObject* host = eng::GameObject::Create("PanelHost");
    host->AddComponent<FacebookLoginPanel>()->service = service;
    Frames(1);
    eng::GameObject* panel = host->Find("FacebookLoginPanel");
    ASSERT_NE(panel, nullptr);
    // The panel object exists from the start but stays hidden until the service has a question
    // waiting.
    EXPECT_FALSE(panel->activeSelf());
    Click(login);
    Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    eng::GameObject* question = panel->Find("Panel")->Find("Question");
    EXPECT_EQ(question->GetComponent<eng::UIText>()->text, "Log in as Robin?");
    EXPECT_FALSE(manager->LoginCompleted());
    Click(panel->Find("Panel")->Find("FacebookLoginYes"));
    Frames(1);
    EXPECT_TRUE(manager->LoginCompleted());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FacebookTest, AlreadyLoggedInReportsReadyWithoutAskingAndNoNetworkMakesNoCall) {
    Launch();
    Click(login);
    Frames(1);
    size_t calls = Recorded().size();
    // Called with no frame afterwards: the third readiness, after those from the start and the
    // login, has to be reported before Login returns.
    manager->Login();
    EXPECT_EQ(ready, 3);
    EXPECT_EQ(Recorded().size(), calls) << "no service call while logged in";

    // Both the key and the session file must go, or the next launch would log in again from them.
    eng::Prefs::DeleteAll();
    eng::DataFolder::Delete("sdk/facebook_session.json");
    Launch({}, /*network=*/false);
    // Counted again after the launch, since starting up adds to the record; the click alone must
    // add nothing.
    calls = Recorded().size();
    Click(login);
    Frames(1);
    EXPECT_EQ(noNetwork, 1);
    EXPECT_FALSE(manager->LoginProcessed());
    EXPECT_EQ(Recorded().size(), calls);
}

// A damaged session file is kept aside with a line, like the other stored files, and the
// start logs in again; one that is no file (a FIFO, a link) is never replaced.
TEST_F(FacebookTest, ADamagedSessionIsKeptAsideAndOneThatIsNoFileIsLeftAlone) {
    // Valid JSON apart from its depth: 65,000 arrays inside each other. Reading it must end in an
    // ordinary "damaged" result and not exhaust the stack.
    const std::string deep = "{\"user\":" + std::string(65000, '[') + std::string(65000, ']') + "}";
    // In order: no JSON, JSON but no object, a user that is no string, an empty user, and nesting
    // that is too deep.
    const std::string damaged[] = {"not json", "[1]", "{\"user\":5}", "{\"user\":\"\"}", deep};
    for (const std::string& text : damaged) {
        // Failure messages get only the first 12 characters, as the deep text is over 130,000
        // long.
        std::string name = text.substr(0, 12);
        // Removes the copy kept by the previous case, so the one compared below can only come from
        // this launch.
        eng::DataFolder::Delete("sdk/facebook_session.json.corrupt");
        eng::Prefs::SetInt("FB_logined", 1);
        ASSERT_TRUE(eng::DataFolder::Write("sdk/facebook_session.json", text));
        eng::LogCapture log;
        Launch();
        EXPECT_EQ(log.Count("sdk/facebook_session.json is damaged; kept it as sdk/facebook_session.json.corrupt and logged out"), 1)
            << name;
        EXPECT_EQ(eng::DataFolder::Read("sdk/facebook_session.json.corrupt").value_or(""), text) << name;
        EXPECT_TRUE(manager->LoginCompleted()) << name << ": asked again, and the simulated answer logs in";
        EXPECT_EQ(eng::DataFolder::Read("sdk/facebook_session.json").value_or(""), "{\"user\":\"Player\"}\n") << name;
    }
    // The file must be gone first, because mkfifo fails on a path that exists.
    eng::DataFolder::Delete("sdk/facebook_session.json");
    ASSERT_EQ(::mkfifo(eng::DataFolder::PathOf("sdk/facebook_session.json").c_str(), 0644), 0);
    eng::Prefs::SetInt("FB_logined", 1);
    eng::LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("sdk/facebook_session.json is a FIFO, not a file; logged out, and the file is left untouched"), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(eng::DataFolder::PathOf("sdk/facebook_session.json")));
    // The login cannot be written over the FIFO, so the path is reported as unsaved.
    EXPECT_EQ(eng::DataFolder::Unsaved(), (std::vector<std::string>{"sdk/facebook_session.json"}));
}

TEST_F(FacebookTest, LinkButtonsOpenOnlyWebAndMailLinks) {
    // Takes the place of the platform's opener, so links are noted and no browser starts.
    struct Recorder : eng::UrlOpener {
        std::vector<std::string> opened;
        bool Open(const std::string& url) override {
            opened.push_back(url);
            return true;
        }
    } recorder;
    eng::UrlOpener* saved = eng::Platform::services().urlOpener;
    eng::Platform::services().urlOpener = &recorder;
    struct Case {
        const char* url;
        bool opened;
    };
    // The refused ones include a scheme with nothing behind it, a blank or newline within the
    // link, an upper-case scheme and a character before the scheme. The match is exact, not
    // repaired or trimmed.
    const Case cases[] = {
        {"https://example.org/help", true}, {"http://example.org", true},  {"mailto:help@example.org", true},
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"https://", false},
        {"https://a.org/ x", false},        {"https://a.org/\n", false},    {"HTTPS://a.org", false},
        {"-https://a.org", false},          {"", false},
    };
    for (const Case& c : cases) {
        recorder.opened.clear();
        eng::GameObject* o = eng::GameObject::Create("Link");
        o->AddComponent<eng::Button>();
        o->AddComponent<Corvane::UIGeneric::OpenLinkButton>()->url = c.url;
        Frames(1);
        Click(o);
        EXPECT_EQ(recorder.opened.size(), c.opened ? 1u : 0u) << c.url;
    }
    // Put back before the recorder goes out of scope, as the platform holds only a pointer to it.
    // The loop uses EXPECT and not ASSERT, so a failed case still gets here.
    eng::Platform::services().urlOpener = saved;
}

// The browser says whether it is online: a window there asks it rather than opening sockets.
TEST(NetworkProbe, AWindowTakesTheBackEndsAnswerWhenItHasOne) {
    bool online = false;
    eng::Platform::services().networkReachable = [&] { return online; };
    Corvane::Network::NetworkManager net;
    net.probe = true;
    // Left at true on purpose: the first check must still fail, which shows that the platform's
    // answer wins over the setting.
    net.reachableSetting = true;  // not used by a window
    int noNetwork = 0;
    net.NoNetworkOnCheck.push_back([&] { ++noNetwork; });
    EXPECT_FALSE(net.CheckNetworkConnection(true));
    EXPECT_EQ(noNetwork, 1);
    online = true;
    EXPECT_TRUE(net.CheckNetworkConnection(true));
    EXPECT_EQ(noNetwork, 1);
    // The callback refers to a local variable, so it must be removed before the test returns.
    eng::Platform::services().networkReachable = nullptr;
}

TEST(NetworkProbe, RefusesWhatIsNoNumericAddressAndFindsAListeningPort) {
    EXPECT_FALSE(Corvane::Network::NetworkManager::Probe("example.org", 443, 100)) << "no name lookups";
    EXPECT_FALSE(Corvane::Network::NetworkManager::Probe("127.0.0.1", 0, 100));
    // Ports end at 65535. Cut down to 16 bits, 70000 would become 4464, so it has to be refused
    // before any conversion.
    EXPECT_FALSE(Corvane::Network::NetworkManager::Probe("127.0.0.1", 70000, 100));
    // A listener of our own on the loopback: the probe's connection goes through.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port stays 0 from the initialisation, so the system picks a free one at bind, and
    // getsockname reads back which. No accept is needed: the kernel completes the connection from
    // the listen queue.
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    EXPECT_TRUE(Corvane::Network::NetworkManager::Probe("127.0.0.1", ntohs(addr.sin_port), 1000));
    ::close(fd);
}

}  // namespace
