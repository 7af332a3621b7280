#include "engine/storage/Prefs.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "tests/engine/EngineTest.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace enginetest {
namespace {
using namespace eng;
namespace fs = std::filesystem;

class PrefsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
    }
    std::string File() const { return folder.Path(Prefs::kFileName); }
    std::string Read(const std::string& name) const { return ReadWholeFile(folder.Path(name)).value_or("<missing>"); }
    void Put(const std::string& name, const std::string& text) const { ASSERT_TRUE(WriteFileAtomic(folder.Path(name), text)); }
    ino_t Inode() const {
        struct stat st {};
        return ::stat(File().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(folder.root())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    TempDataFolder folder;
};

TEST_F(PrefsTest, ValuesSurviveAWriteAndReload) {
    Prefs::SetInt("CurrentXP", 154);
    Prefs::SetInt("Negative", -7);
    Prefs::SetFloat("Volume", 0.1f);
    Prefs::SetString("Name", "Zo\xC3\xAB \"the\" 2nd\n");
    Frames(1);
    Prefs::Clear();
    Prefs::Load();
    EXPECT_EQ(Prefs::GetInt("CurrentXP"), 154);
    EXPECT_EQ(Prefs::GetInt("Negative"), -7);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(Prefs::GetString("Name"), "Zo\xC3\xAB \"the\" 2nd\n");
    EXPECT_EQ(Prefs::GetInt("Volume", 3), 3) << "a value of another type reads as the default";
    EXPECT_EQ(Prefs::All().size(), 4u);
}

struct BadFile {
    const char* name;
    const char* text;
};
const BadFile kBadFiles[] = {
    {"garbage", "\x01\x02 not json {{"},
    {"truncated", "{\n\t\"CurrentXP\": 154,\n\t\"Best"},
    {"empty", ""},
    {"an array", "[1, 2, 3]"},
    {"a nested object value", "{\"CurrentXP\": 154, \"Board\": {\"row\": 1}}"},
    {"a list value", "{\"CurrentXP\": [154]}"},
    {"a boolean value", "{\"Sound\": true}"},
    {"a null value", "{\"Sound\": null}"},
    {"an int beyond 32 bits", "{\"Coins\": 3000000000}"},
    {"an int beyond 64 bits signed", "{\"Coins\": 18446744073709551615}"},
    {"a float beyond float range", "{\"Volume\": 1e300}"},
};

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndDefaultsUsed) {
    for (const auto& c : kBadFiles) {
        fs::remove(folder.Path("prefs.json.corrupt"));
        Put(Prefs::kFileName, c.text);
        LogCapture log;
        Prefs::Load();
        EXPECT_TRUE(Prefs::All().empty()) << c.name;
        EXPECT_EQ(Prefs::GetInt("CurrentXP", 5), 5) << c.name;
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(Read("prefs.json.corrupt"), c.text) << c.name << ": the damaged file must be kept as it was";
        EXPECT_FALSE(fs::exists(File())) << c.name;

        Prefs::SetInt("Fresh", 1);
        Frames(1);
        EXPECT_EQ(Read("prefs.json.corrupt"), c.text) << c.name << ": a new write must not touch the kept copy";
        Prefs::Clear();
        Prefs::Load();
        EXPECT_EQ(Prefs::GetInt("Fresh"), 1) << c.name;
        Prefs::Clear();
    }
}

TEST_F(PrefsTest, NonFiniteFloatCannotSpoilTheFile) {
    Prefs::SetInt("Kept", 7);
    Prefs::SetFloat("Volume", 0.5f);
    Prefs::SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("Speed", std::numeric_limits<float>::infinity());
    Frames(1);
    Prefs::Clear();
    LogCapture log;
    Prefs::Load();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "the written file must load cleanly";
    EXPECT_EQ(Prefs::GetInt("Kept"), 7);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.5f) << "a value that cannot be stored leaves the old one";
    EXPECT_FALSE(Prefs::HasKey("Speed"));
}

TEST_F(PrefsTest, WritesAreCoalescedPerFrameAndSpacedOut) {
    auto* host = GameObject::Create("Writer")->AddComponent<Hooks>();
    int n = 0;
    std::string seenMidFrame;
    host->update = [&](Hooks&) {
        for (int i = 0; i < 3; ++i) Prefs::SetInt("Score", ++n);
    };
    host->lateUpdate = [&](Hooks&) { seenMidFrame = Read(Prefs::kFileName); };
    Frames(1);
    EXPECT_EQ(seenMidFrame, "<missing>") << "nothing is written before the frame ends";
    EXPECT_NE(Read(Prefs::kFileName).find("\"Score\": 3"), std::string::npos);
    ino_t first = Inode();
    Frames(1);
    EXPECT_EQ(Inode(), first) << "a change right after a write waits for the interval";
    EXPECT_TRUE(Prefs::dirty());
    host->update = nullptr;
    Frames(int(Prefs::kWriteInterval * 60));
    EXPECT_NE(Inode(), first) << "and is written once the interval is over";
    EXPECT_NE(Read(Prefs::kFileName).find("\"Score\": " + std::to_string(n)), std::string::npos)
        << "with the latest value";
    ino_t second = Inode();
    Frames(3);
    EXPECT_EQ(Inode(), second) << "frames without changes write nothing";
    EXPECT_FALSE(Prefs::dirty());
}

TEST_F(PrefsTest, AtomicWritesLeaveNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i) {
        Prefs::SetInt("Round", i);
        Frames(1);
    }
    EXPECT_TRUE(WriteFileAtomic(folder.Path("save.json"), "{}"));
    // A failing write (its target is a folder with something in it) cleans up too.
    fs::create_directories(folder.Path("taken/inside"));
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(folder.Path("taken"), "x", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Listing(), (std::vector<std::string>{"prefs.json", "save.json", "taken"}));
    EXPECT_EQ(Read("save.json"), "{}");
}

}  // namespace
}  // namespace enginetest
