/*
 * Exercises the developer tools for wiping saved data, collecting the log and showing counters,
 * with the build type switched by SetDevelopmentBuild. The tests for the wipe and the log handler
 * cover both build types, since in a release build these tools must leave stored data and files
 * alone. Preferences, the data folder and the log file are shared state, so results are checked
 * there as well as on the components.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/core/SaveManager.h"
#include "framework/presentation/DebugCounters.h"
#include "framework/presentation/DebugLogHandler.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Debuging;

class DebugToolsTest : public testing_support::FrameworkTest {
protected:
    // The log's target file is process-wide and a test may have switched it on, so it is reset
    // before the base class clears up.
    void TearDown() override {
        eng::Log::SetFile("");
        FrameworkTest::TearDown();
    }
};

// The wipe covers both the preferences and the save file. In a release build it refuses, returns
// false, leaves both in place and logs one warning.
TEST_F(DebugToolsTest, PrefsWipeOnlyInDevelopmentBuilds) {
    for (bool dev : {false, true}) {
        SetDevelopmentBuild(dev);
        eng::Prefs::SetInt("BestScore", 120);
        // Puts the score into the stored preferences, so that the reload further down would find
        // it again if the wipe had only cleared memory.
        eng::Prefs::Flush();
        ASSERT_TRUE(eng::DataFolder::Write("save.json", R"({"currency":{"coins":"5"}})"));
        auto* wipe = eng::GameObject::Create("Wipe")->AddComponent<ClearSavedKeys>();
        eng::LogCapture log;
        EXPECT_EQ(wipe->clear(), dev);
        EXPECT_EQ(eng::Prefs::HasKey("BestScore"), !dev) << dev;
        EXPECT_EQ(eng::DataFolder::Exists("save.json"), !dev) << dev;
        eng::Prefs::Load();  // what the next start reads
        EXPECT_EQ(eng::Prefs::HasKey("BestScore"), !dev) << dev;
        EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), dev ? 0 : 1);
    }
}

// A pending save of the running save manager must not bring the file back at quit.
TEST_F(DebugToolsTest, PrefsWipeDropsThePendingSave) {
    SetDevelopmentBuild(true);
    auto* saves = eng::GameObject::Create("Save")->AddComponent<Corvane::Saves::SaveManager>();
    // The wipe component is given no pointer to the save manager; the binding is how it can reach
    // the running one.
    Corvane::ServiceLocator::Bind<Corvane::Saves::SaveManager>(saves);
    ASSERT_TRUE(saves->Save());
    // Leaves a save waiting to be written, which Persist would otherwise turn into a new file
    // after the wipe.
    saves->MarkDirty();
    EXPECT_TRUE(eng::GameObject::Create("Wipe")->AddComponent<ClearSavedKeys>()->clear());
    eng::Engine::Persist();
    Frames(1);
    EXPECT_FALSE(eng::DataFolder::Exists("save.json"));
}

// The handler is present and asked to write a file, yet in a release build it must stay inactive,
// create no file and leave the stored key at 1.
TEST_F(DebugToolsTest, LogHandlerIsPassiveInReleaseBuilds) {
    SetDevelopmentBuild(false);
    eng::Prefs::SetFloat(DebugLogHandler::LAST_LAUNCH_KEY, 1);
    auto* h = eng::GameObject::Create("Log")->AddComponent<DebugLogHandler>();
    Frames(1);
    h->ConstantSaveToFile(true);
    eng::Log::Info("nothing to see");
    EXPECT_FALSE(h->active());
    EXPECT_FALSE(eng::Log::FileActive());
    EXPECT_FALSE(eng::DataFolder::Exists("log.txt"));
    EXPECT_EQ(eng::Prefs::GetFloat(DebugLogHandler::LAST_LAUNCH_KEY), 1);
}

// The key remembers whether file logging was on. At start its old value moves into the field and
// the key drops to 0, until logging to the file is switched on again in this run.
TEST_F(DebugToolsTest, LastLaunchKeyAndFileLoggingInDevelopmentBuilds) {
    SetDevelopmentBuild(true);
    eng::Prefs::SetFloat(DebugLogHandler::LAST_LAUNCH_KEY, 1);
    auto* h = eng::GameObject::Create("Log")->AddComponent<DebugLogHandler>();
    Frames(1);
    EXPECT_TRUE(h->_lastLaunchConstantSaveToFile);
    EXPECT_EQ(eng::Prefs::GetFloat(DebugLogHandler::LAST_LAUNCH_KEY), 0);
    EXPECT_EQ(h->GetLogPath(), data.root() + "/log.txt");

    eng::Log::Info("kept in memory, token=abc");
    EXPECT_FALSE(eng::DataFolder::Exists("log.txt"));
    // Entries are collected even while no file is written, and the value after "token=" is masked
    // before it gets into the collected text.
    EXPECT_NE(h->CurrentLog().find("kept in memory, token=***"), std::string::npos);
    EXPECT_EQ(h->CurrentLog().find("abc"), std::string::npos);

    h->ConstantSaveToFile(true);
    EXPECT_EQ(eng::Prefs::GetFloat(DebugLogHandler::LAST_LAUNCH_KEY), 1);
    eng::Log::Warning("to the file");
    // An exact match: the entry logged before the switch is not added to the file afterwards.
    EXPECT_EQ(*eng::DataFolder::Read("log.txt"), "W|to the file\n");
    h->ClearLogFile();
    // Clearing empties the file but does not delete it, so reading it still succeeds.
    EXPECT_EQ(*eng::DataFolder::Read("log.txt"), "");
    h->ConstantSaveToFile(false);
    eng::Log::Info("not to the file");
    EXPECT_EQ(*eng::DataFolder::Read("log.txt"), "");
    EXPECT_EQ(eng::Prefs::GetFloat(DebugLogHandler::LAST_LAUNCH_KEY), 0);
}

// Worker threads log too: every entry reaches the collector whole.
TEST_F(DebugToolsTest, LogHandlerTakesLinesFromWorkerThreads) {
    SetDevelopmentBuild(true);
    auto* h = eng::GameObject::Create("Log")->AddComponent<DebugLogHandler>();
    // Lets the handler start before the threads do; entries logged earlier could be missed.
    Frames(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) eng::Log::Info("worker" + std::to_string(t) + " entry");
        });
    // The text is read only once all the threads have finished, so the count cannot change during
    // the check.
    for (auto& th : threads) th.join();
    std::string log = h->CurrentLog();
    for (int t = 0; t < 4; ++t) {
        // The search text runs from the thread's name to the line end, so an entry cut in two by
        // another thread would not be counted. Each thread must reach 50, which makes 200 entries
        // in all.
        std::string needle = "worker" + std::to_string(t) + " entry\n";
        size_t n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
        EXPECT_EQ(n, 50u) << t;
    }
}

// With no key stored from an earlier run, starting the handler must not write one, not even a 0.
TEST_F(DebugToolsTest, FirstLaunchLeavesTheStoreEmpty) {
    SetDevelopmentBuild(true);
    eng::GameObject::Create("Log")->AddComponent<DebugLogHandler>();
    Frames(1);
    EXPECT_TRUE(eng::Prefs::All().empty());
}

TEST_F(DebugToolsTest, CountersShowRateAndMemory) {
    eng::GameObject* go = eng::GameObject::Create("Fps");
    auto* text = go->AddComponent<eng::UIText>();
    go->AddComponent<DebugFPSCounter>();
    // Thirty-one frames are just over half a second, and the fixed frame time makes the rate
    // exactly 60.
    Frames(31);
    EXPECT_EQ(text->text, "FPS 60.00");

    eng::GameObject* mem = eng::GameObject::Create("Mem");
    auto* memText = mem->AddComponent<eng::UIText>();
    mem->AddComponent<DebugMemoryCounter>();
    Frames(1);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the changing number open.
    EXPECT_EQ(memText->text.rfind("MB ", 0), 0u);
    EXPECT_GT(DebugMemoryCounter::ReservedBytes(), 0u);
}

}  // namespace
