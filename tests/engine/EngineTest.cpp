#include "tests/engine/EngineTest.h"

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace enginetest {
namespace {
using namespace eng;

using ResetTest = EngineTest;

struct MusicDevice : AudioDevice {
    int stops = 0;
    void PlayOneShot(const ClipPtr&, float) override {}
    void PlayMusic(const ClipPtr&, float, bool) override {}
    void SetMusicVolume(float) override {}
    void StopMusic() override { ++stops; }
};

Routine Forever() {
    for (;;) co_await NextFrame();
}

// A run that touched every registry the engine keeps, then a reset: the next run sees what a
// fresh process would.
TEST_F(ResetTest, NextRunSeesAFreshProcess) {
    MusicDevice device;
    AudioDevice* saved = Audio::device();
    Audio::SetDevice(&device);
    SceneManager::Register("Level", [] { GameObject::Create("LevelRoot"); });
    Resources::Register("Prefabs/Thing", [] { return GameObject::Create("Thing"); });
    Hooks* host = GameObject::Create("Host")->AddComponent<Hooks>();
    host->StartRoutine("Forever", Forever());
    host->Invoke("Later", 10, [] {});
    Tween::MoveX(host->gameObject(), 5, {.duration = 10});
    SceneManager::LoadScene("Level");
    Random::Range(0, 100);
    Prefs::SetInt("Score", 3);
    Platform::Quit();
    Frames(5);
    Input::PointerDown({10, 10});
    Input::KeyDown(Key::Space);

    Engine::Reset();
    Rng fresh(1);
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_EQ(Routines::RunningCount(), 0);
    EXPECT_EQ(Routines::PendingInvokeCount(), 0);
    EXPECT_EQ(Tween::RunningCount(), 0);
    EXPECT_FALSE(SceneManager::Has("Level")) << "scenes are registered again by whoever runs next";
    EXPECT_FALSE(Resources::Has("Prefabs/Thing"));
    EXPECT_EQ(SceneManager::ActiveScene().name, "");
    EXPECT_FALSE(SceneManager::loading());
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Random::Range(0, 1 << 30), fresh.Range(0, 1 << 30)) << "the default seed again";
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_FALSE(Platform::quitRequested());
    EXPECT_EQ(device.stops, 1) << "no music plays on into the next run";
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "input queued before the reset is gone";
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Audio::SetDevice(saved);
}

// The prefs' write timing is measured on the run's own clock: a write late in the last run
// must not hold back the next run's first write.
TEST_F(ResetTest, FirstPrefsChangeOfTheNextRunIsWrittenOnItsOwnClock) {
    {
        TempDataFolder first;
        ASSERT_TRUE(first.ok());
        Frames(600);
        Prefs::SetInt("Round", 1);
        Frames(1);  // written at the frame's end, as the next run's first change will be
        ASSERT_TRUE(DataFolder::Exists(Prefs::kFileName));
    }
    Engine::Reset();
    TempDataFolder second;
    ASSERT_TRUE(second.ok());
    Prefs::SetInt("Round", 2);
    Frames(1);
    EXPECT_NE(DataFolder::Read(Prefs::kFileName).value_or("").find("\"Round\": 2"), std::string::npos);
}

// The back ends report every focus or visibility change; listeners hear only real changes, and
// what must not be lost is written as the app goes (an app in the background may be ended).
TEST_F(ResetTest, BackgroundAndForegroundAreRaisedOnceEachAndGoingPersists) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    std::vector<std::string> heard;
    auto pause = Engine::applicationPause().Subscribe([&](bool paused) {
        heard.push_back(paused ? "background" : "foreground");
        if (paused) Prefs::SetInt("SavedOnPause", 1);
    });
    auto persist = Engine::persist().Subscribe([&] { heard.push_back("persist"); });
    Engine::SetApplicationPaused(false);  // already in the foreground
    Engine::SetApplicationPaused(true);
    Engine::SetApplicationPaused(true);  // minimised, then focus lost too
    EXPECT_TRUE(Engine::applicationPaused());
    EXPECT_NE(DataFolder::Read(Prefs::kFileName).value_or("").find("SavedOnPause"), std::string::npos)
        << "written before any further frame";
    Engine::SetApplicationPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "persist", "foreground"}));

    Engine::SetApplicationPaused(true);
    Engine::Reset();
    EXPECT_FALSE(Engine::applicationPaused()) << "a fresh process starts in the foreground";
}

}  // namespace
}  // namespace enginetest
