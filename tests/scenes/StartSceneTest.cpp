#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/remote/FacebookManager.h"
#include "framework/remote/NetworkManager.h"
#include "game/screens/Loading.h"
#include "scenes/NoteToast.h"
#include "scenes/Scenes.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using Corvane::ServiceLocator;
using Corvane::Currency::CurrencyManager;

class StartSceneTest : public testing_support::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Registered after the base set-up, because an engine reset forgets the scenes.
        scenes::RegisterStartScene();
    }
    // Runs until "Play" is active or the frame budget is spent; returns the frames used.
    int RunStartScene(int budget = 600) {
        eng::SceneManager::LoadScene("Start");
        int frames = 0;
        // The budget bounds the wait: a start that hangs returns 600 by default and fails the
        // caller's check on the active scene instead of looping for ever.
        while (eng::SceneManager::ActiveScene().name != "Play" && frames < budget) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    void RegisterStubPlay() {
        // The stub's one object, "Board", is the proof that Play's builder ran.
        eng::SceneManager::Register("Play", [] { eng::GameObject::Create("Board"); });
    }
};

TEST_F(StartSceneTest, ServicesComeUpAndSurviveTheMoveToPlay) {
    RegisterStubPlay();
    int frames = RunStartScene();
    ASSERT_EQ(eng::SceneManager::ActiveScene().name, "Play");
    EXPECT_LT(frames, 150);  // services, a bar filled within a second, a 0.3 s fade
    // Compared as a whole, so a service added, dropped, renamed or listed out of order fails here.
    EXPECT_EQ(ServiceLocator::RegisteredNames(),
              (std::vector<std::string>{"Corvane.Ads.AdsNetworkService", "Corvane.Ads.IAdsManager",
                                        "Corvane.Analytics.IAnalyticsManager", "Corvane.Currency.CurrencyManager",
                                        "Corvane.Facebook.FacebookManager", "Corvane.FirebaseSDK.FirebaseRemoteConfigManager",
                                        "Corvane.ISceneLoadingHandler", "Corvane.Network.NetworkManager",
                                        "Corvane.Popups.PopupManager", "Corvane.Promo.PromoManager",
                                        "Corvane.Saves.SaveManager"}));
    auto* currencies = ServiceLocator::Get<CurrencyManager>();
    ASSERT_NE(currencies, nullptr);
    EXPECT_EQ(currencies->GetCurrency("coins"), 0);
    EXPECT_EQ(currencies->GetCurrency("noads"), 0);
    // The objects of the loading screen must be gone by now, while the services fetched above
    // outlive the scene that brought them up.
    EXPECT_EQ(eng::World::Find("LoadingScreen"), nullptr);
    EXPECT_EQ(eng::World::Find("ServiceLoader"), nullptr);
    EXPECT_NE(eng::World::Find("Board"), nullptr);

    Frames(30);  // each backend delivers one call per frame
    // A log that was not written reads as empty text, so the searches below fail as ordinary
    // expectations.
    auto firebase = eng::DataFolder::Read("sdk/firebase_analytics.jsonl").value_or("");
    EXPECT_NE(firebase.find("\"name\":\"pl_loading_start\""), std::string::npos);
    EXPECT_NE(firebase.find("\"pr_step\":\"SceneLoadingHandler\""), std::string::npos);
    EXPECT_NE(firebase.find("\"name\":\"pl_loading_end\""), std::string::npos);
    EXPECT_NE(eng::DataFolder::Read("sdk/facebook.jsonl").value_or("").find("\"name\":\"pl_loading_end\""),
              std::string::npos);
    EXPECT_NE(eng::DataFolder::Read("sdk/appsflyer.jsonl").value_or("").find("\"name\":\"pl_loading_end\""),
              std::string::npos);
}

// The music starts with the services, before the game scene loads the player's settings: it
// must start at the stored sound volume (0.4 of it), not at the default one.
TEST_F(StartSceneTest, MusicStartsAtTheStoredVolume) {
    struct HeardMusic : eng::AudioDevice {
        std::vector<float> volumes;  // every volume the music was started or set at
        void PlayOneShot(const eng::ClipPtr&, float) override {}
        void PlayMusic(const eng::ClipPtr&, float v, bool) override { volumes.push_back(v); }
        void SetMusicVolume(float v) override { volumes.push_back(v); }
        void StopMusic() override {}
    };
    for (float stored : {0.0f, 1.0f}) {
        SCOPED_TRACE(stored);
        eng::Engine::Reset();
        ServiceLocator::Clear();
        scenes::RegisterStartScene();
        RegisterStubPlay();
        eng::Prefs::SetFloat("IsSoundSave", stored);
        HeardMusic device;
        eng::Audio::SetDevice(&device);
        RunStartScene();
        Frames(10);
        eng::Audio::SetDevice(nullptr);
        ASSERT_FALSE(device.volumes.empty());
        for (float v : device.volumes) EXPECT_FLOAT_EQ(v, stored * 0.4f);
    }
}

// LOG IN without a network: the player is told so on screen for a moment, and no login starts.
TEST_F(StartSceneTest, LoginWithoutNetworkShowsANoteForAMoment) {
    scenes::RegisterAll();
    RunStartScene();
    ASSERT_EQ(eng::SceneManager::ActiveScene().name, "Play");
    Frames(30);
    ServiceLocator::Get<Corvane::Network::NetworkManager>()->reachableSetting = false;
    auto* note = eng::World::FindObjectOfType<scenes::NoteToast>();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->shown());
    eng::GameObject* login = eng::World::Find("BtnFacebookLogin");
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->activeInHierarchy());
    login->GetComponent<eng::Button>()->onClick.Invoke();
    Frames(20);
    EXPECT_TRUE(note->shown());
    EXPECT_EQ(note->label->text, "No connection");
    EXPECT_FALSE(ServiceLocator::Get<Corvane::Facebook::FacebookManager>()->LoginProcessed());
    Frames(3 * 60);
    EXPECT_FALSE(note->shown()) << "gone by itself";
}

TEST_F(StartSceneTest, CoinsEarnedInPlayAreThereAtTheNextStart) {
    RegisterStubPlay();
    RunStartScene();
    ServiceLocator::Get<CurrencyManager>()->AddCurrency("coins", 3, "level");
    // The record is read one frame after the coins are added, so a save put off for longer fails
    // the comparison.
    Frames(1);
    // The themes' record follows, then the promotions', with the first start of this install.
    EXPECT_EQ(eng::DataFolder::Read("save.json").value_or(""),
              "{\"Currencies\":{\"currency_values\":[3,0]},"
              "\"theme_manager\":{\"active_theme_index\":0,\"unlocked_themes\":[]},"
              "\"promo\":{\"PromoManagerData\":\"%7b%22InstallDate%22%3a%22"
              "2026-01-01T12%3a00%3a00%22%2c%22CompleteCounters%22%3a%5b%5d%2c%22StartDates%22%3a%5b%5d%2c%22"
              "CompleteDates%22%3a%5b%5d%7d\"}}");

    // The next run registers its scenes again, as the app does at start.
    eng::Engine::Reset();
    // If the locator still held the first launch's CurrencyManager, the 3 coins could come from
    // its memory and would prove nothing about save.json.
    ServiceLocator::Clear();
    scenes::RegisterStartScene();
    RegisterStubPlay();
    RunStartScene();
    ASSERT_EQ(eng::SceneManager::ActiveScene().name, "Play");
    EXPECT_EQ(ServiceLocator::Get<CurrencyManager>()->GetCurrency("coins"), 3);
}

TEST_F(StartSceneTest, WithoutPlayItLogsAndStaysOnTheLoadingScreen) {
    // The engine's reset forgot every scene, and this test registers no "Play".
    eng::LogCapture log;
    eng::SceneManager::LoadScene("Start");
    Frames(301);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name, "Start");
    EXPECT_TRUE(log.Contains("Loading: the scene Play is not available; staying here"));
    eng::GameObject* version = eng::World::Find("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetComponent<eng::UIText>()->text, "Marrowfen " + eng::BuildVersion() + " English Linux");
}

}  // namespace

namespace {

// While the start scene loads, each of its bars says on screen what it loads.
TEST_F(StartSceneTest, TheLoadingBarsSayWhatTheyLoad) {
    eng::SceneManager::LoadScene("Start");
    Frames(2);
    for (const char* name : {"ServiceBar", "ProgressBar"}) {
        eng::GameObject* bar = eng::World::Find(name);
        eng::GameObject* label = eng::World::Find(std::string(name) + "Label");
        ASSERT_NE(bar, nullptr) << name;
        ASSERT_NE(label, nullptr) << name << " has a label";
        eng::UISystem::ScreenRect b, l;
        ASSERT_TRUE(eng::UISystem::Layout(bar, b));
        ASSERT_TRUE(eng::UISystem::Layout(label, l));
        EXPECT_FALSE(label->GetComponent<eng::UIText>()->text.empty());
        EXPECT_LE(l.rect.y + l.rect.h, b.rect.y + 0.5f) << name << ": the label sits just above its bar";
        EXPECT_GT(l.rect.y + l.rect.h, b.rect.y - b.rect.h) << name;
        EXPECT_GT(l.alpha, 0.5f);
    }
}

}  // namespace
