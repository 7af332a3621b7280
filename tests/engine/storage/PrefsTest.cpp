/*
 * Checks the preference store against real files in a temporary data folder: values go in through
 * the setters, a frame or a flush carries them to disk, and the tests then compare the file's
 * bytes, the log lines and what a reload returns. The store is reached through static calls, so
 * its values and the data root are shared by the whole process; the fixture's folder member sets a
 * new root and empties the store for each test. Clear followed by Load stands for a restart. A log
 * capture counts lines from where it is declared, so its place in a test matters.
 */
#include "engine/storage/Prefs.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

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
    // The folder member is built with the fixture object, before this runs, so the root is already
    // set here; its result can only be asserted now, since a constructor cannot stop the test.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
    }
    std::string File() const { return folder.Path(Prefs::kFileName); }
    // The end of a frame writes what the store gathered.
    static void Settle() { Frames(1); }
    // An absent file gives a marker text instead of an empty string, so a missing file and an
    // empty one compare differently.
    std::string Read(const std::string& name) const { return ReadWholeFile(folder.Path(name)).value_or("<missing>"); }
    void Put(const std::string& name, const std::string& text) const { ASSERT_TRUE(WriteFileAtomic(folder.Path(name), text)); }
    // Identifies the file now at the path, with 0 for none. A write that puts a new file in place
    // of the old one changes the number, while a write into the existing file would not.
    ino_t Inode() const {
        struct stat st {};
        return ::stat(File().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a literal list.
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
    // A two-byte UTF-8 character, quotes and a line break: the quotes and the break must be
    // escaped in JSON and come back unchanged.
    Prefs::SetString("Name", "Zo\xC3\xAB \"the\" 2nd\n");
    Settle();
    // Empties memory first, so that the values read below have to come from the file.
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
    std::string text;
};
// Each text is refused as a whole, with nothing salvaged: the truncated one holds a complete
// CurrentXP of 154, yet the test expects the default 5. The oversized one is valid JSON whose
// length is the limit plus 12 characters of braces, key and quotes, so only its size can get it
// refused.
const BadFile kBrokenFiles[] = {
    {"garbage", "\x01\x02 not json {{"},
    {"truncated", "{\n\t\"CurrentXP\": 154,\n\t\"Best"},
    {"empty", ""},
    {"an array", "[1, 2, 3]"},
    {"invalid UTF-8", "{\"Name\": \"a\xff\"}"},
    {"over the size limit", "{\"Name\": \"" + std::string(DataFolder::kStoredFileLimit, 'x') + "\"}"},
};

TEST_F(PrefsTest, BrokenFileIsKeptAsideAndDefaultsUsed) {
    for (const auto& c : kBrokenFiles) {
        // The copy of the previous round has to go, because each round expects its own copy under
        // exactly this name.
        fs::remove(folder.Path("prefs.json.corrupt"));
        Put(Prefs::kFileName, c.text);
        // Declared inside the loop and after the file is put in place, so the count of one covers
        // this round's load alone.
        LogCapture log;
        Prefs::Load();
        EXPECT_TRUE(Prefs::All().empty()) << c.name;
        EXPECT_EQ(Prefs::GetInt("CurrentXP", 5), 5) << c.name;
        // An assertion, not an expectation: the lines below index the first entry, which must
        // exist.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name << ": reported once";
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning) << c.name;
        EXPECT_NE(log.Lines()[0].text.find("; kept it as prefs.json.corrupt and starting from defaults"), std::string::npos)
            << c.name << ": " << log.Lines()[0].text;
        // Compared inside EXPECT_TRUE, which prints only the verdict; EXPECT_EQ would print both
        // texts on failure, and one case is longer than the stored file limit.
        EXPECT_TRUE(Read("prefs.json.corrupt") == c.text) << c.name << ": the damaged file must be kept as it was";
        // The damaged file is moved, not copied, so the write below starts a new prefs.json.
        EXPECT_FALSE(fs::exists(File())) << c.name;

        Prefs::SetInt("Fresh", 1);
        Settle();
        EXPECT_TRUE(Read("prefs.json.corrupt") == c.text) << c.name << ": a new write must not touch the kept copy";
        Prefs::Clear();
        Prefs::Load();
        EXPECT_EQ(Prefs::GetInt("Fresh"), 1) << c.name;
        // Drops Fresh from memory before the next round, which expects an empty store after its
        // load.
        Prefs::Clear();
    }
}

// One bad value must not cost the player every other one: the rest is used, and the file as it
// was is copied aside before the first write drops the bad value.
const BadFile kHalfBadFiles[] = {
    {"a nested object value", "{\"CurrentXP\": 154, \"Board\": {\"row\": 1}}"},
    {"a list value", "{\"CurrentXP\": 154, \"Board\": [154]}"},
    {"a boolean value", "{\"CurrentXP\": 154, \"Board\": true}"},
    {"a null value", "{\"Board\": null, \"CurrentXP\": 154}"},
    {"an int beyond 32 bits", "{\"CurrentXP\": 154, \"Board\": 3000000000}"},
    {"an int beyond 64 bits signed", "{\"CurrentXP\": 154, \"Board\": 18446744073709551615}"},
    {"a negative int beyond 32 bits", "{\"CurrentXP\": 154, \"Board\": -3000000000}"},
    {"a float beyond float range", "{\"CurrentXP\": 154, \"Board\": 1e300}"},
    {"a float beyond double range", "{\"CurrentXP\": 154, \"Board\": 1e400}"},
    {"a negative float beyond double range", "{\"Board\": -1e400, \"CurrentXP\": 154}"},
    {"four hundred digits", "{\"CurrentXP\": 154, \"Board\": " + std::string(400, '7') + "}"},
    {"a list nested 65,000 deep", "{\"CurrentXP\": 154, \"Board\": " + std::string(65000, '[') + std::string(65000, ']') + "}"},
};

// Board is unusable in each case, for its type or its range: 3000000000 is above the 32-bit
// maximum of 2147483647, and 1e300 is above the largest float, about 3.4e38. CurrentXP stands
// before or after it, so the reader must carry on past a bad value as well as keep what came
// earlier.
TEST_F(PrefsTest, UnusableValuesAreDroppedAfterACopyIsKept) {
    for (const auto& c : kHalfBadFiles) {
        fs::remove(folder.Path("prefs.json.corrupt"));
        Put(Prefs::kFileName, c.text);
        LogCapture log;
        Prefs::Load();
        EXPECT_EQ(Prefs::GetInt("CurrentXP"), 154) << c.name;
        EXPECT_FALSE(Prefs::HasKey("Board")) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].text,
                  "prefs.json: Board holds no integer, float or string; using the defaults in their place; kept a copy "
                  "of the file as prefs.json.corrupt")
            << c.name;
        // Differs from the loaded 154, so there is a change to write. The new file holds CurrentXP
        // alone, while the copy still has the full original text with Board in it.
        Prefs::SetInt("CurrentXP", 155);
        Settle();
        EXPECT_EQ(Read("prefs.json.corrupt"), c.text) << c.name;
        EXPECT_EQ(Read(Prefs::kFileName), "{\n\t\"CurrentXP\": 155\n}\n") << c.name;
        Prefs::Clear();
    }
}

TEST_F(PrefsTest, WrongTypedValueIsReportedOnceAndKeptBeforeItIsReplaced) {
    // These values are all of storable types, so the load has nothing to report. The mismatch
    // shows only when a getter asks for another type: 12.0 counts as a float and is not turned
    // into the integer 12.
    const std::string text = "{\"BestScore\": \"1234\", \"CurrentCoins\": 12.0, \"Name\": 5, \"Volume\": 1}";
    Put(Prefs::kFileName, text);
    LogCapture log;
    Prefs::Load();
    EXPECT_TRUE(log.Lines().empty()) << "nothing is wrong until a value is read as another type";
    struct Lookup {
        std::function<bool()> asDefault;
        const char* line;
    };
    // The order matters: the first mismatched read after a load makes the copy and says so in its
    // line, and the later ones log only their own key. Moving an entry to the front would change
    // the expected texts.
    const Lookup reads[] = {
        {[] { return Prefs::GetInt("BestScore", 0) == 0; },
         "prefs.json: BestScore holds a string, not an integer; using 0 in its place; kept a copy of the file as "
         "prefs.json.corrupt"},
        {[] { return Prefs::GetInt("CurrentCoins", 3) == 3; },
         "prefs.json: CurrentCoins holds a float, not an integer; using 3 in its place"},
        {[] { return Prefs::GetString("Name", "x") == "x"; },
         "prefs.json: Name holds an integer, not a string; using the default in its place"},
    };
    for (const auto& r : reads) {
        log.Clear();
        // Three reads of the same key must give the default each time but log a single line.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.asDefault()) << r.line;
        ASSERT_EQ(log.Lines().size(), 1u) << r.line;
        EXPECT_EQ(log.Lines()[0].text, r.line);
    }
    EXPECT_EQ(Prefs::GetFloat("Volume"), 1.0f) << "an integer is a fine float";
    EXPECT_FALSE(fs::exists(folder.Path("prefs.json.corrupt.1"))) << "one copy per load";
    Prefs::SetInt("BestScore", 77);
    Settle();
    // The copy still holds the string "1234" after the write has put the integer 77 in its place.
    EXPECT_EQ(Read("prefs.json.corrupt"), text);
}

// Root can read a mode 000 file, so unreadability is made by the read seam; a folder, a FIFO
// and a device are real.
TEST_F(PrefsTest, FileThatCannotBeReadIsNeverWritten) {
    // The make function puts something at the path of prefs.json, and line is the exact error the
    // load must log for it.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* line;
    };
    const Case cases[] = {
        {"unreadable",
         [](const std::string& p) {
             ASSERT_TRUE(WriteFileAtomic(p, "{\"BestScore\": 77, \"IsTutorial\": 100}"));
             // The real file is written first and only its reading is made to fail, so the inode
             // checks below have something to look at. The EACCES passed here is what the log line
             // spells out as "Permission denied".
             DataFolder::FailReadsOf(Prefs::kFileName, EACCES);
         },
         "prefs.json cannot be read (Permission denied); running with defaults and leaving it untouched"},
        {"a folder", [](const std::string& p) { fs::create_directories(p); },
         "prefs.json is a folder, not a file; running with defaults and leaving it untouched"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "prefs.json is a FIFO, not a file; running with defaults and leaving it untouched"},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
         "prefs.json is a symbolic link, not a file; running with defaults and leaving it untouched"},
        // A link is not followed, to read or to write: what it points at is not the game's.
        {"a link to a file outside the data folder",
         [](const std::string& p) {
             // Two levels up from <base>/data/prefs.json is <base>, so this file lies beside the
             // data folder, at the path the loop later builds from own.base().
             std::string outside = fs::path(p).parent_path().parent_path() / "elsewhere.json";
             ASSERT_TRUE(WriteFileAtomic(outside, "{\"BestScore\": 77}"));
             fs::create_symlink(outside, p);
         },
         "prefs.json is a symbolic link, not a file; running with defaults and leaving it untouched"},
    };
    for (const auto& c : cases) {
        TempDataFolder own;  // a fresh root: nothing learnt about it yet
        ASSERT_TRUE(own.ok());
        const std::string p = own.Path(Prefs::kFileName);
        c.make(p);
        struct stat before {};
        // lstat describes a link itself, where stat would follow it and describe /dev/null or the
        // outside file. The later inode comparison therefore notices a link that was replaced by a
        // regular file.
        ASSERT_EQ(::lstat(p.c_str(), &before), 0);
        LogCapture log;
        Prefs::Load();
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error) << c.name;
        EXPECT_EQ(log.Lines()[0].text, c.line) << c.name;
        EXPECT_EQ(Prefs::GetInt("BestScore"), 0) << c.name;
        Prefs::SetInt("BestScore", 5);
        // Thirty frame ends give the changed value ample chance to be written, and Flush then asks
        // for it directly; both must leave the path alone.
        Frames(30);
        EXPECT_FALSE(Prefs::Flush()) << c.name;
        struct stat after {};
        ASSERT_EQ(::lstat(p.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the file was replaced";
        std::string outside = own.base() + "/elsewhere.json";
        // Only the case with the outside link creates this file. A write that went through the
        // link would change its 77 to the 5 set above.
        if (fs::exists(outside)) {
            EXPECT_EQ(ReadWholeFile(outside).value_or(""), "{\"BestScore\": 77}") << c.name;
        }
        // The value set above exists in memory only, so the file is listed as unsaved.
        EXPECT_EQ(DataFolder::Unsaved(), (std::vector<std::string>{"prefs.json"})) << c.name;
        Prefs::Load();  // a second load in the same run (a tool's driver) says nothing new
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
        Prefs::Clear();
    }
}

TEST_F(PrefsTest, InvalidUtf8IsStoredAsReplacementCharacters) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one escape too large for a char.
    Prefs::SetString("Name", "a\xff" "b");
    Prefs::SetInt("Key\xfe", 3);
    // Checked before any write: the bad byte is already replaced by U+FFFD, the bytes EF BF BD,
    // when the value is stored in memory.
    EXPECT_EQ(Prefs::GetString("Name"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Prefs::GetInt("Key\xfe"), 3) << "the same key finds it again";
    LogCapture log;
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    Prefs::Clear();
    Prefs::Load();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "what was written loads cleanly";
    EXPECT_EQ(Prefs::GetString("Name"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Prefs::GetInt("Key\xEF\xBF\xBD"), 3);
    // The writer itself never throws, whatever reaches it.
    std::string out;
    // Passes raw bytes straight to the serializer, past the cleaning done by the setters. 0xC3
    // opens a two-byte sequence that never gets its second byte.
    EXPECT_NO_THROW(out = Prefs::Serialize({{"k\xc3", std::string("v\xff")}}));
    EXPECT_EQ(out, "{\n\t\"k\xEF\xBF\xBD\": \"v\xEF\xBF\xBD\"\n}\n");
}

// A full disk: the store stays dirty, is retried at the write interval, and the log gets one
// line, not one per attempt; once the disk has room the latest values are written.
TEST_F(PrefsTest, FailedWriteIsRetriedWithoutFloodingTheLog) {
    // Has to come before the folder is made. Loading while a folder sits at the path would mark
    // the file as not to be written, and then no retry could succeed later.
    Prefs::Load();
    // A folder with something in it cannot be replaced by a file, so each write fails until it is
    // removed; this plays the part of the full disk.
    fs::create_directories(folder.Path("prefs.json/inside"));
    LogCapture log;
    Prefs::SetInt("BestScore", 77);
    // Thirty seconds at 60 frames a second, room for many attempts, against the one error line
    // expected below.
    Frames(60 * 30);
    EXPECT_TRUE(Prefs::dirty());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(DataFolder::Unsaved(), (std::vector<std::string>{"prefs.json"}));
    fs::remove_all(folder.Path("prefs.json"));
    Prefs::SetInt("PlayCounter", 8);
    // The next attempt waits for the write interval, so the test allows a full second and not a
    // single frame.
    Frames(60);
    EXPECT_FALSE(Prefs::dirty());
    EXPECT_EQ(Read(Prefs::kFileName), "{\n\t\"BestScore\": 77,\n\t\"PlayCounter\": 8\n}\n");
    EXPECT_TRUE(DataFolder::Unsaved().empty());
}

TEST_F(PrefsTest, StoreOverTheSizeLimitIsNotWritten) {
    Prefs::SetInt("BestScore", 77);
    Settle();
    const std::string before = Read(Prefs::kFileName);
    // The value alone is as long as the limit; the key, the quotes and BestScore push the file
    // over it.
    Prefs::SetString("Huge", std::string(DataFolder::kStoredFileLimit, 'x'));
    LogCapture log;
    Settle();
    Frames(60);
    EXPECT_EQ(Read(Prefs::kFileName), before) << "a file the next start would refuse is not written";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(Prefs::dirty());
}

TEST_F(PrefsTest, NonFiniteFloatCannotSpoilTheFile) {
    Prefs::SetInt("Kept", 7);
    Prefs::SetFloat("Volume", 0.5f);
    // JSON has no way to write NaN or infinity, so the setter ignores them: Volume keeps its 0.5,
    // and Speed, which had no earlier value, gets no key at all.
    Prefs::SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("Speed", std::numeric_limits<float>::infinity());
    Settle();
    Prefs::Clear();
    LogCapture log;
    Prefs::Load();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "the written file must load cleanly";
    EXPECT_EQ(Prefs::GetInt("Kept"), 7);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.5f) << "a value that cannot be stored leaves the old one";
    EXPECT_FALSE(Prefs::HasKey("Speed"));
}

// A turn step stores several keys (score, experience, coins) in one frame: they are written
// once, at the frame's end, with the latest values; nothing is written before the frame ends,
// and frames without changes write nothing.
TEST_F(PrefsTest, ChangesOfAFrameAreWrittenOnceAtItsEnd) {
    auto* host = GameObject::Create("Writer")->AddComponent<Hooks>();
    // Changes fall on frames 0, 18, 36 and so on, and each sets Score three times. The first
    // leaves it at 3, and six such frames bring n to 18.
    int n = 0, frame = 0, every = 18;  // a change every 0.3 s
    int writes = 0;
    ino_t last = 0;
    std::string seenMidFrame = "<unset>";
    bool changedThisFrame = false;
    host->update = [&](Hooks&) {
        // Testing every first lets a value of 0 switch the changes off without a division by zero.
        changedThisFrame = every > 0 && frame++ % every == 0;
        if (changedThisFrame)
            for (int i = 0; i < 3; ++i) Prefs::SetInt("Score", ++n);
    };
    // Late update comes after update in the same frame, so it sees the file when the values have
    // changed but the frame has not ended.
    host->lateUpdate = [&](Hooks&) {
        if (changedThisFrame) seenMidFrame = Read(Prefs::kFileName);
    };
    // Steps one frame at a time and compares the inode after each, counting the frames whose end
    // put a new file in place.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (Inode() != last) {
                ++writes;
                last = Inode();
            }
        }
    };
    run(1);
    EXPECT_EQ(seenMidFrame, "<missing>") << "nothing is written before the frame ends";
    EXPECT_EQ(writes, 1) << "the frame's three changes, written once";
    EXPECT_NE(Read(Prefs::kFileName).find("\"Score\": 3"), std::string::npos) << "with the latest value";
    // The frame counter goes from 1 to 90 here, so changes fall at 18, 36, 54, 72 and 90.
    run(18 * 5);  // five more steps of a turn
    EXPECT_EQ(writes, 1 + 5) << "one write per frame with changes, none for the frames between";
    EXPECT_NE(Read(Prefs::kFileName).find("\"Score\": " + std::to_string(n)), std::string::npos);
    EXPECT_FALSE(Prefs::dirty());
    every = 0;
    run(60);
    EXPECT_EQ(writes, 6) << "frames without changes write nothing";

    // Going to the background writes at once: the app may be ended there without a word.
    Prefs::SetInt("CurrentXP", 12);
    Engine::SetApplicationPaused(true);
    EXPECT_NE(Read(Prefs::kFileName).find("\"CurrentXP\": 12"), std::string::npos) << "no frame passed";
    Engine::SetApplicationPaused(false);
}

TEST_F(PrefsTest, AtomicWritesLeaveNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i) {
        Prefs::SetInt("Round", i);
        Settle();
    }
    EXPECT_TRUE(WriteFileAtomic(folder.Path("save.json"), "{}"));
    // A failing write (its target is a folder with something in it) cleans up too.
    fs::create_directories(folder.Path("taken/inside"));
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(folder.Path("taken"), "x", &err));
    EXPECT_FALSE(err.empty());
    // An exact list: a temporary file left behind by the five store writes, the direct write or
    // the failed one would show up as an extra name.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"prefs.json", "save.json", "taken"}));
    EXPECT_EQ(Read("save.json"), "{}");
}

}  // namespace
}  // namespace enginetest
