/*
 * Checks that the records of registered services become one JSON document, save.json, and that
 * this document survives bad input, failing disks and killed processes. Most tests put text into a
 * data folder, register saveables, then compare LoadSave results, the file's text and the captured
 * log. The document is read once, at the first load, and that state is kept, so a test has to
 * place its file before that call. Writes come from Save directly, from MarkDirty at the end of a
 * frame, or from Persist. The URL escaping used for values stored as text is tested on its own.
 */
#include "framework/core/SaveManager.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "framework/core/JsonWriter.h"
#include "framework/core/UrlEscape.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Saves;

// A service whose record comes from a function given by the test, so the data can change between
// two writes without a new object. The call counter lets a test prove that a service was not
// asked.
class TestSaveable : public eng::Component, public ISaveable {
public:
    std::string id;
    std::function<SaveRecord()> record;
    int saves = 0;
    std::string SaveId() const override { return id; }
    SaveRecord Save() override {
        ++saves;
        // Tests that only load pass nullptr as the function. Calling an empty std::function
        // throws, so that case gives an empty record.
        return record ? record() : SaveRecord{};
    }
};

class SaveManagerTest : public testing_support::FrameworkTest {
protected:
    SaveManager* save = nullptr;
    void SetUp() override {
        FrameworkTest::SetUp();
        // Engine::Reset ends the scene this object lives in, so tests that reset assign the member
        // again before using it.
        save = eng::GameObject::Create("Save")->AddComponent<SaveManager>();
    }
    // The id and the function are set before Register, so the manager sees a complete saveable.
    // The order of calls to this helper is the order of the records in the file.
    TestSaveable* Saveable(std::string id, std::function<SaveRecord()> record) {
        // The id is copied for the object's name here and moved out on the next line. Swapping the
        // two would name the object from a moved-from string.
        auto* s = eng::GameObject::Create(id)->AddComponent<TestSaveable>();
        s->id = std::move(id);
        s->record = std::move(record);
        save->Register(s);
        return s;
    }
    // "<missing>" tells an absent file from an empty one, which gives "".
    std::string FileText() { return eng::DataFolder::Read("save.json").value_or("<missing>"); }
};

TEST_F(SaveManagerTest, DocumentTextIsCompactAndInRegistrationOrder) {
    Saveable("Currencies", [] { return SaveRecord{{"currency_values", SaveList{12, 0, -3}}}; });
    Saveable("theme_manager", [] {
        return SaveRecord{{"active_theme_index", 2}, {"unlocked_themes", SaveList{"classic", "night"}}};
    });
    Saveable("promo", [] {
        return SaveRecord{{"PromoManagerData", "a\"b\\c\n\x01"}, {"flag", true}, {"none", SaveValue()}};
    });
    ASSERT_TRUE(save->Save());
    EXPECT_EQ(FileText(),
              "{\"Currencies\":{\"currency_values\":[12,0,-3]},"
              "\"theme_manager\":{\"active_theme_index\":2,\"unlocked_themes\":[\"classic\",\"night\"]},"
              "\"promo\":{\"PromoManagerData\":\"a\\\"b\\\\c\\n\\u0001\",\"flag\":true,\"none\":null}}");
    // What was written reads back unchanged through the parser.
    auto doc = nlohmann::json::parse(FileText());
    EXPECT_EQ(doc["promo"]["PromoManagerData"], "a\"b\\c\n\x01");
}

// A newer version's data survives a run of this one: records no service here writes, and
// fields a service does not write into its record, go back into the file as they were read.
TEST_F(SaveManagerTest, UnknownRecordsAndFieldsAreWrittenBackAsTheyWere) {
    eng::DataFolder::Write("save.json",
                           "{\"Currencies\":{\"n\":1,\"gems_added_later\":[1.5,null,{\"x\":\"y\"}]},"
                           "\"future_feature\":{\"gems\":250,\"nested\":{\"deep\":[true,false]}},"
                           "\"theme_manager\":{\"active_theme_index\":1,\"pattern\":\"dots\"}}");
    auto* currencies = Saveable("Currencies", [] { return SaveRecord{{"n", 2}}; });
    ASSERT_TRUE(save->LoadSave(currencies));
    // Registered after the document was read and never loaded, yet its "pattern" field must
    // survive too. Keeping unknown fields therefore cannot depend on the service having called
    // LoadSave.
    Saveable("theme_manager", [] { return SaveRecord{{"active_theme_index", 0}}; });
    eng::LogCapture log;
    ASSERT_TRUE(save->Save());
    // Registered records come first, in registration order, and unclaimed ones follow, so
    // future_feature moves from second place to last. Inside a record the service's value wins, n
    // going from 1 to 2, and the fields it did not write come after its own.
    EXPECT_EQ(FileText(),
              "{\"Currencies\":{\"n\":2,\"gems_added_later\":[1.5,null,{\"x\":\"y\"}]},"
              "\"theme_manager\":{\"active_theme_index\":0,\"pattern\":\"dots\"},"
              "\"future_feature\":{\"gems\":250,\"nested\":{\"deep\":[true,false]}}}");
    EXPECT_EQ(log.Count("kept the records no service of this version uses as they were: future_feature"), 1);
    ASSERT_TRUE(save->Save());
    EXPECT_EQ(log.Count("kept the records"), 1) << "said once a run";

    // Wiped on purpose: nothing of the old document comes back with the next write.
    save->DeleteSaveData();
    // Deleting the file is not enough: the document held in memory has to go as well, or this save
    // would write gems_added_later and future_feature again.
    ASSERT_TRUE(save->Save());
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":2},\"theme_manager\":{\"active_theme_index\":0}}");
}

// Hostile documents: nesting deep enough to overflow the stack once written back is refused as
// damaged (kept aside, defaults), and one number too large for a double spoils only its record.
TEST_F(SaveManagerTest, ADocumentNestedTooDeepIsSetAsideAndAHugeNumberSpoilsOnlyItsValue) {
    // The Currencies record in front is sound, but the depth is judged for the whole document, so
    // loading it fails as well. With 65000 brackets the nesting is far beyond the limit of 64.
    const std::string deep = "{\"Currencies\":{\"n\":1},\"x\":{\"a\":" + std::string(65000, '[') + std::string(65000, ']') + "}}";
    eng::DataFolder::Write("save.json", deep);
    eng::LogCapture log;
    auto* s = Saveable("Currencies", [] { return SaveRecord{{"n", 2}}; });
    EXPECT_FALSE(save->LoadSave(s));
    EXPECT_TRUE(log.Contains("save.json nests deeper than 64 levels; kept as save.json.corrupt, starting from defaults"));
    ASSERT_TRUE(save->Save());
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":2}}");
    EXPECT_EQ(eng::DataFolder::Read("save.json.corrupt").value_or(""), deep);

    std::string problem;
    // 1e400 lies beyond the largest double, about 1.8e308, and nlohmann's plain parse reports such
    // a number as an error for the entire text. ParseDocument has to return the document all the
    // same.
    auto doc = SaveManager::ParseDocument("{\"Currencies\":{\"currency_values\":[1e400,0]},\"theme_manager\":{\"i\":1}}", &problem);
    ASSERT_TRUE(doc) << problem;
    // What the value turns into is left open. It must not be an integer, because a reader of
    // balances would then accept it.
    EXPECT_FALSE((*doc)["Currencies"]["currency_values"][0].is_number_integer()) << "out of range for every balance";
    EXPECT_EQ((*doc)["theme_manager"]["i"], 1);
}

TEST_F(SaveManagerTest, QuoteEscapesWrapEveryStructuralQuote) {
    SaveValue v(SaveRecord{{"k", SaveList{"v", 1}}});
    // With true as second argument the quotes come out with a backslash, so {"k":["v",1]} can be
    // placed inside another JSON string.
    EXPECT_EQ(ConvertToJsonString(v, true), "{\\\"k\\\":[\\\"v\\\",1]}");
}

// The first registration wins. The second service's Save is not called at all, which its counter
// shows, and the document does not get two equal keys.
TEST_F(SaveManagerTest, DuplicateSaveIdIsWrittenOnceAndTheSecondNeverAsked) {
    auto* first = Saveable("Currencies", [] { return SaveRecord{{"n", 1}}; });
    auto* second = Saveable("Currencies", [] { return SaveRecord{{"n", 2}}; });
    save->Save();
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":1}}");
    EXPECT_EQ(first->saves, 1);
    EXPECT_EQ(second->saves, 0);
}

TEST_F(SaveManagerTest, LoadSaveKeepsTheStateOfTheFirstRead) {
    eng::DataFolder::Write("save.json", "{\"Currencies\":{\"n\":1}}");
    auto* s = Saveable("Currencies", [] { return SaveRecord{{"n", 2}}; });
    // The file holds 1 and the service writes 2. The load after the save still gives 1, so a
    // service that loads late sees the state the run began with.
    EXPECT_EQ((*save->LoadSave(s))["n"], 1);
    save->Save();
    EXPECT_EQ((*save->LoadSave(s))["n"], 1);
    // The overload taking an id gives null for a record the document lacks.
    EXPECT_FALSE(save->LoadSave("promo"));
}

TEST_F(SaveManagerTest, ChangesAreWrittenOnceAtTheEndOfTheFrameAndOnPersist) {
    int n = 1;
    Saveable("Currencies", [&] { return SaveRecord{{"n", n}}; });
    // A frame passes with nothing marked. The file is still missing afterwards, so registering a
    // service causes no write.
    Frames(1);
    eng::LogCapture log;
    save->MarkDirty();
    // Marking notes that a write is due and nothing more: two marks give one write, and the file
    // does not exist before the frame ends.
    save->MarkDirty();
    EXPECT_EQ(FileText(), "<missing>");
    Frames(1);
    EXPECT_EQ(log.Count("SaveManager Save"), 1);
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":1}}");
    Frames(3);
    EXPECT_EQ(log.Count("SaveManager Save"), 1);  // nothing changed: nothing written

    n = 5;
    save->MarkDirty();
    // No frame runs between the mark and the check, so Persist itself has to write the pending
    // change.
    eng::Engine::Persist();
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":5}}");
}

TEST_F(SaveManagerTest, DeleteSaveDataWithoutFileOnlyLogs) {
    eng::LogCapture log;
    save->DeleteSaveData();
    EXPECT_TRUE(log.Contains("SaveManager DeleteSaveData"));
    // The call's own line is the whole log: a missing file is no error.
    EXPECT_EQ(log.Lines().size(), 1u);
    eng::DataFolder::Write("save.json", "{}");
    save->DeleteSaveData();
    EXPECT_FALSE(eng::DataFolder::Exists("save.json"));
}

// The text is a std::string because the binary case contains a zero byte, where a C string would
// end. That case passes its length of 4 for the same reason.
struct CorruptCase {
    const char* name;
    std::string text;
};

TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndServicesStartFromDefaults) {
    // Array, string and null are valid JSON, but the root has to be an object. In the UTF-8 case,
    // \xc3 announces a second byte and \x28 cannot be one. The last case has a value as long as
    // the file limit, so the braces and keys around it push the file over.
    const CorruptCase cases[] = {
        {"empty", ""},
        {"truncated", "{\"Currencies\":{\"currency_values\":[1,2"},
        {"not json", "hello"},
        {"binary", std::string("\xff\xfe\x00\x01", 4)},
        {"array", "[1,2]"},
        {"string", "\"x\""},
        {"null", "null"},
        {"record not an object", "{\"Currencies\":5}"},
        {"bad utf8 in string", "{\"Currencies\":{\"k\":\"\xc3\x28\"}}"},
        {"over the size limit", "{\"Currencies\":{\"k\":\"" + std::string(eng::DataFolder::kStoredFileLimit, 'x') + "\"}}"},
    };
    for (const auto& c : cases) {
        eng::Engine::Reset();
        // A copy left by the previous case would otherwise still be there when this case checks
        // its own.
        eng::DataFolder::Delete("save.json.corrupt");
        save = eng::GameObject::Create("Save")->AddComponent<SaveManager>();
        eng::DataFolder::Write("save.json", c.text);
        eng::LogCapture log;
        auto* s = Saveable("Currencies", [] { return SaveRecord{{"n", 0}}; });
        EXPECT_FALSE(save->LoadSave(s)) << c.name;
        EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 1) << c.name;
        // EXPECT_EQ would print both texts on failure, and one of them is larger than the file
        // limit.
        EXPECT_TRUE(eng::DataFolder::Read("save.json.corrupt").value_or("<missing>") == c.text) << c.name;
        // A damaged document is moved aside, so save.json is gone until the next save creates it
        // again.
        EXPECT_FALSE(eng::DataFolder::Exists("save.json")) << c.name;
        save->Save();
        EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":0}}") << c.name;
    }
}

// Root reads mode 000 files, so "cannot be read" comes from the read seam; the rest are real.
TEST_F(SaveManagerTest, FileThatCannotBeReadIsReportedOnceAndNeverWritten) {
    struct Case {
        const char* name;
        // ASSERT macros need a function returning void and leave just that lambda when they fail.
        // If nothing was created at the path, the lstat check in the loop then ends the test.
        std::function<void(const std::string& path)> make;
        const char* line;
    };
    const Case cases[] = {
        {"unreadable",
         [](const std::string& p) {
             ASSERT_TRUE(eng::WriteFileAtomic(p, "{\"Currencies\":{\"currency_values\":[500]}}"));
             // The content is valid and holds a value of 500. Since just the reading fails, a save
             // over it would replace real data with defaults.
             eng::DataFolder::FailReadsOf("save.json", EACCES);
         },
         "SaveManager: cannot read save.json: it cannot be read (Permission denied); services start from their "
         "defaults and the file is left untouched"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/x"); },
         "SaveManager: cannot read save.json: it is a folder, not a file; services start from their defaults and the "
         "file is left untouched"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "SaveManager: cannot read save.json: it is a FIFO, not a file; services start from their defaults and the "
         "file is left untouched"},
    };
    for (const auto& c : cases) {
        eng::Engine::Reset();
        enginetest::TempDataFolder own;  // a fresh root: nothing learnt about it yet
        ASSERT_TRUE(own.ok());
        const std::string p = own.Path("save.json");
        c.make(p);
        // The inode number is compared before and after, because replacing the file by renaming a
        // new one over it would change the number even if the content looked the same.
        struct stat before {};
        ASSERT_EQ(::lstat(p.c_str(), &before), 0);
        save = eng::GameObject::Create("Save")->AddComponent<SaveManager>();
        eng::LogCapture log;
        auto* a = Saveable("Currencies", [] { return SaveRecord{{"currency_values", SaveList{0}}}; });
        auto* b = Saveable("theme_manager", [] { return SaveRecord{}; });
        EXPECT_FALSE(save->LoadSave(a)) << c.name;
        EXPECT_FALSE(save->LoadSave(b)) << c.name;
        // Two services and a repeated load make three attempts with one line in the log, so the
        // failed read has to be remembered.
        EXPECT_FALSE(save->LoadSave(a)) << c.name;
        EXPECT_EQ(log.Count("cannot read save.json"), 1) << c.name << ": reported once";
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        EXPECT_FALSE(save->Save()) << c.name;
        // The write at the end of a frame must refuse just as the direct Save above did.
        save->MarkDirty();
        Frames(3);
        struct stat after {};
        ASSERT_EQ(::lstat(p.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": the file was replaced";
        EXPECT_EQ(eng::DataFolder::Unsaved(), (std::vector<std::string>{"save.json"})) << c.name;
        // The next scene's save manager in the same run does not report it again.
        eng::Engine::Reset();
        // The log capture is still the one from before the reset, so a count of 1 shows that the
        // report is remembered outside the SaveManager object.
        save = eng::GameObject::Create("Save")->AddComponent<SaveManager>();
        Saveable("Currencies", nullptr);
        EXPECT_FALSE(save->LoadSave("Currencies")) << c.name;
        EXPECT_EQ(log.Count("cannot read save.json"), 1) << c.name;
        // Ends the scene while this pass's folder still exists, as `own` is destroyed at the
        // closing brace.
        eng::Engine::Reset();
    }
}

TEST_F(SaveManagerTest, ADamagedRecordLeavesTheOtherRecordsInUse) {
    const std::string text = "{\"Currencies\":{\"currency_values\":7},\"theme_manager\":{\"active_theme_index\":2}}";
    eng::DataFolder::Write("save.json", text);
    auto* s = Saveable("Currencies", [] { return SaveRecord{{"currency_values", SaveList{0}}}; });
    eng::LogCapture log;
    // The load succeeds because the record is an object. That 7 should have been an array is known
    // to the service alone, which is why it reports the damage itself.
    ASSERT_TRUE(save->LoadSave(s));
    save->ReportCorruptRecord("Currencies", "currency_values is not an array");
    save->ReportCorruptRecord("Currencies", "currency_values is not an array");
    EXPECT_EQ(log.Count("kept a copy of the file as save.json.corrupt"), 2);
    EXPECT_FALSE(eng::DataFolder::Exists("save.json.corrupt.1")) << "one copy per run";
    const nlohmann::json* theme = save->LoadSave("theme_manager");
    ASSERT_TRUE(theme);
    EXPECT_EQ((*theme)["active_theme_index"], 2);
    EXPECT_EQ(save->LoadSave("theme_manager"), theme) << "the cached record itself, not a copy";
    save->Save();
    // The save has replaced the 7 in save.json with the default, so the copy is now the one place
    // that holds the original text.
    EXPECT_EQ(eng::DataFolder::Read("save.json.corrupt").value_or(""), text);
}

TEST_F(SaveManagerTest, InvalidUtf8IsWrittenAsReplacementCharacters) {
    // The literal is split after \xff because b is a hex digit and would be read as part of the
    // escape. The list entry is an encoded surrogate, which UTF-8 forbids. Its three bytes are
    // replaced one by one, hence three replacement characters.
    Saveable("promo", [] { return SaveRecord{{"k\xfe", "a\xff" "b\xc3"}, {"list", SaveList{"\xed\xa0\x80"}}}; });
    ASSERT_TRUE(save->Save());
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(FileText(), "{\"promo\":{\"k" + r + "\":\"a" + r + "b" + r + "\",\"list\":[\"" + r + r + r + "\"]}}");
    std::string problem;
    EXPECT_TRUE(SaveManager::ParseDocument(FileText(), &problem)) << problem << ": the next start reads it";
}

// A full disk: the change stays pending and is retried, and a minute of retries gives one line
// from the folder and one from the save manager, not one per attempt.
TEST_F(SaveManagerTest, FailingWriteIsRetriedAndLoggedOnce) {
    int n = 1;
    Saveable("Currencies", [&] { return SaveRecord{{"n", n}}; });
    eng::DataFolder::FailWritesOf("save.json", ENOSPC);
    eng::LogCapture log;
    save->MarkDirty();
    // These are 3000 frames. At sixty a second that is 50 seconds, so one try a second gives about
    // 50 attempts, and the check for 40 leaves some room.
    Frames(60 * 50);
    EXPECT_TRUE(save->dirty());
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 2);
    EXPECT_EQ(log.Count("Cannot write save.json"), 1);
    EXPECT_EQ(log.Count("SaveManager: cannot write save.json"), 1);
    EXPECT_GE(log.Count("SaveManager Save"), 40) << "retried about once a second";
    eng::DataFolder::FailWritesOf("save.json", 0);
    // The value changes while the write is pending and nothing is marked again. The file ends with
    // 2, so a retry asks the services anew and does not repeat the text that failed.
    n = 2;
    Frames(60);
    EXPECT_FALSE(save->dirty());
    EXPECT_EQ(FileText(), "{\"Currencies\":{\"n\":2}}");
    EXPECT_TRUE(eng::DataFolder::Unsaved().empty());
}

TEST_F(SaveManagerTest, LoadKeyAsJsonUnescapesOnlyWhenNeeded) {
    eng::DataFolder::Write("save.json", "{\"promo\":{\"plain\":\"a%b\",\"spaced\":\"x+y%20z\",\"raw\":\"abc\",\"num\":3}}");
    auto* s = Saveable("promo", nullptr);
    EXPECT_EQ(save->LoadKeyAsJson(s, "raw"), "abc");
    EXPECT_EQ(save->LoadKeyAsJson(s, "spaced"), "x y z");
    EXPECT_EQ(save->LoadKeyAsJson(s, "plain"), "a%b");  // not a valid escape: kept
    eng::LogCapture log;
    // A missing key gives an empty string and a log line.
    EXPECT_EQ(save->LoadKeyAsJson(s, "missing"), "");
    EXPECT_TRUE(log.Contains("SaveManager : key not founded : missing"));
    // The JSON text {"a":"b c"} is escaped as a whole: hex digits are lower case and the space
    // becomes a plus. A null value gives an empty string, not the word null.
    EXPECT_EQ(SaveManager::SaveKeyToJson(SaveValue(SaveRecord{{"a", "b c"}})), "%7b%22a%22%3a%22b+c%22%7d");
    EXPECT_EQ(SaveManager::SaveKeyToJson(SaveValue()), "");
}

TEST(UrlEscape, TheReservedCharactersSpaceAndHighBytes) {
    const std::string reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    // The size check guards the literal itself, whose backslashes make a lost character easy to
    // overlook.
    ASSERT_EQ(reserved.size(), 25u);
    for (char c : reserved) {
        // Room for the percent sign, two hex digits and the terminator.
        char expected[4];
        std::snprintf(expected, sizeof expected, "%%%02x", static_cast<unsigned char>(c));
        EXPECT_EQ(UrlEscape(std::string(1, c)), expected) << "character " << c;
    }
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a b", "a+b"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},  // unreserved stays
        {"\xc3\xa9", "%c3%a9"},              // é: each byte above 126
        {"\x7f", "%7f"},
        {std::string("\x00\x1f", 2), "%00%1f"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEscape(c.in), c.out) << c.in;
}

TEST(UrlEscape, UnescapeAcceptsEitherCaseAndRoundTrips) {
    EXPECT_EQ(UrlUnescape("%C3%A9+%7b"), "\xc3\xa9 {");
    EXPECT_EQ(UrlUnescape("100%"), "100%");
    // In %zz the digits are not hex, and %4 lacks its second one. Both stay as they are.
    EXPECT_EQ(UrlUnescape("%zz%4"), "%zz%4");
    EXPECT_EQ(UrlUnescape("%ff"), "\xEF\xBF\xBD");  // not UTF-8: replacement character
    // Holds bytes 1 to 127, among them the plus and the percent sign, which unescaping treats
    // specially. High bytes are added just as complete sequences of two, three and four bytes,
    // because a lone one would come back as a replacement character and break the round trip.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b < 0x80) all += char(b);
    all += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 {\"json\": [1, 2]}";
    EXPECT_EQ(UrlUnescape(UrlEscape(all)), all);
}

// A save interrupted at any moment leaves either the previous or the new document.
TEST_F(SaveManagerTest, KillDuringSaveLeavesAReadableDocument) {
    int counter = 0;
    // 2000 numbers make the write long enough for a kill to have a chance of landing inside it.
    Saveable("Currencies", [&] {
        SaveList big;
        for (int i = 0; i < 2000; ++i) big.emplace_back(counter + i);
        return SaveRecord{{"currency_values", SaveValue(std::move(big))}};
    });
    // Puts a complete document in place first. Otherwise a child killed before its first write
    // would leave no file to read.
    ASSERT_TRUE(save->Save());
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delay(0, 3000);
    const std::string path = data.Path("save.json");
    for (int round = 0; round < 200; ++round) {
        // The child works on its own copy of the memory, so the parent's manager and counter stay
        // as they were. It saves until SIGKILL ends it, which cannot be caught, so no destructor
        // or clean-up gets to finish the write.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child saves without pause, and its log lines would flood the test output.
            eng::Log::SetStderr(false);
            for (;;) {
                ++counter;
                save->Save();
            }
        }
        ::usleep(useconds_t(delay(rng)));
        ::kill(pid, SIGKILL);
        // Waiting for the child makes sure it is no longer writing when the file is read, and
        // leaves no zombie process behind.
        int status = 0;
        ::waitpid(pid, &status, 0);
        auto text = eng::ReadWholeFile(path);
        ASSERT_TRUE(text.has_value()) << "round " << round;
        // The false turns exceptions off, so a broken text gives a discarded value that the next
        // check reports together with its round.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round;
        // Both the previous and the new document have 2000 entries, so another size would mean a
        // mixed or shortened one.
        ASSERT_EQ(doc["Currencies"]["currency_values"].size(), 2000u) << "round " << round;
    }
}

}  // namespace
