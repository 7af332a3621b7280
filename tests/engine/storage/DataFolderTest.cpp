#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/storage/TempDataFolder.h"

namespace enginetest {
namespace {
using namespace eng;
namespace fs = std::filesystem;

// Besides paths that climb out or start at the root, this covers names that stay inside but are
// not plain file names: an empty one, "sub/..", which is the folder itself, a "./" prefix and a
// trailing slash.
const char* const kUnsafe[] = {"../x", "/etc/passwd", "a/../../b", "", "..", "sub/..", "./x", "a\\..\\x", "dir/"};

TEST(DataFolder, UnsafeNamesAreRefused) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    for (const char* name : kUnsafe) {
        EXPECT_FALSE(DataFolder::IsSafeName(name)) << '"' << name << '"';
        // A refused name yields an empty path, so a caller has to check for that before using the
        // result.
        EXPECT_EQ(DataFolder::PathOf(name), "") << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Write(name, "x")) << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Read(name)) << '"' << name << '"';
        EXPECT_FALSE(DataFolder::Delete(name)) << '"' << name << '"';
    }
    EXPECT_FALSE(fs::exists(folder.base() + "/x")) << "nothing was written outside the folder";
    // From the folder, "a/../../b" goes into a, back out, and one level further up, so a write
    // that got through would land here.
    EXPECT_FALSE(fs::exists(folder.base() + "/b"));
}

std::atomic<int> gChanges{0}, gRecordChanges{0};
void CountChange(DataFolder::Change what) {
    ++gChanges;
    if (what == DataFolder::Change::Record) ++gRecordChanges;
}

// A folder kept in memory is copied out after each change, so every change that reached the
// folder must be told, and nothing that did not; records are told as such (copied out less
// often).
TEST(DataFolder, TellsTheListenerOfEveryChangeThatReachedTheFolder) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    DataFolder::SetChangeListener(&CountChange);
    struct Step {
        const char* what;
        std::function<bool()> run;
        int changes;
        int recordChanges = 0;
    };
    const Step steps[] = {
        {"write", [] { return DataFolder::Write("save.json", "{}"); }, 1},
        {"append", [] { return DataFolder::Append("sdk/log.jsonl", "{}"); }, 1, 1},
        {"keep a copy", [] { return !DataFolder::KeepCopy("save.json").empty(); }, 1},
        {"the same copy again", [] { return !DataFolder::KeepCopy("save.json").empty(); }, 0},
        {"set aside", [] { return !DataFolder::SetAside("save.json").empty(); }, 1},
        {"delete", [] { return DataFolder::Delete("sdk/log.jsonl"); }, 1},
        {"unsafe write", [] { return !DataFolder::Write("../x", "{}"); }, 0},
        {"delete of a missing file", [] { return !DataFolder::Delete("nothing.json"); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        gChanges = gRecordChanges = 0;
        EXPECT_TRUE(step.run());
        EXPECT_EQ(gChanges.load(), step.changes);
        EXPECT_EQ(gRecordChanges.load(), step.recordChanges);
    }
    DataFolder::SetChangeListener(nullptr);
    gChanges = 0;
    EXPECT_TRUE(DataFolder::Write("save.json", "{}"));
    EXPECT_EQ(gChanges.load(), 0) << "a removed listener is not told";
}

TEST(DataFolder, SafeNamesReadWriteAndDelete) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // Nothing here creates "sdk" beforehand, so the write has to make the subfolder itself.
    for (const char* name : {"save.json", "sdk/ads.jsonl", "log.txt"}) {
        EXPECT_TRUE(DataFolder::IsSafeName(name)) << name;
        ASSERT_TRUE(DataFolder::Write(name, std::string("data of ") + name)) << name;
        EXPECT_EQ(DataFolder::Read(name).value_or(""), std::string("data of ") + name);
        EXPECT_TRUE(DataFolder::Delete(name)) << name;
        EXPECT_FALSE(DataFolder::Exists(name)) << name;
    }
}

// Every way a stored file can exist without being readable as one: refused with a reason,
// without blocking (a FIFO with no writer would hang an ordinary open).
TEST(DataFolder, FilesThatCannotBeReadAsFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "is a folder, not a file"},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is a FIFO, not a file"},
        {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is a symbolic link, not a file"},
        {"link to a file", [](const std::string& p) {
             ASSERT_TRUE(WriteFileAtomic(p + ".target", "{}"));
             fs::create_symlink(p + ".target", p);
         }, "is a symbolic link, not a file"},
        {"inside a linked folder", [](const std::string& p) {
             fs::create_directories(p + ".real");
             ASSERT_TRUE(WriteFileAtomic(p + ".real/prefs.json", "{}"));
             fs::create_symlink(p + ".real", fs::path(p).parent_path() / "sub");
         }, "cannot be reached: sub is a symbolic link, not a folder"},
        {"permission denied", [](const std::string& p) {
             ASSERT_TRUE(WriteFileAtomic(p, "{}"));
             DataFolder::FailReadsOf("prefs.json", EACCES);
         }, "cannot be read (Permission denied)"},
        {"I/O error", [](const std::string& p) {
             ASSERT_TRUE(WriteFileAtomic(p, "{}"));
             DataFolder::FailReadsOf("prefs.json", EIO);
         }, "cannot be read (Input/output error)"},
    };
    for (const auto& c : cases) {
        TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        c.make(folder.Path("prefs.json"));
        std::string name = std::string(c.name) == "inside a linked folder" ? "sub/prefs.json" : "prefs.json";
        StoredRead r = DataFolder::ReadStored(name);
        EXPECT_EQ(r.status, StoredRead::Status::Unusable) << c.name;
        EXPECT_EQ(r.problem, c.problem) << c.name;
    }
}

TEST(DataFolder, StoredFilesOverTheLimitAreNotRead) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(DataFolder::ReadStored("none.json").status, StoredRead::Status::Missing);
    ASSERT_TRUE(DataFolder::Write("a.json", std::string(16, 'x')));
    // The limit is inclusive: 16 bytes fit a limit of 16 and are refused at 15, with no partial
    // text returned.
    StoredRead fits = DataFolder::ReadStored("a.json", 16);
    EXPECT_EQ(fits.status, StoredRead::Status::Ok);
    EXPECT_EQ(fits.text, std::string(16, 'x'));
    StoredRead over = DataFolder::ReadStored("a.json", 15);
    EXPECT_EQ(over.status, StoredRead::Status::TooLarge);
    EXPECT_EQ(over.problem, "is 16 bytes, over the limit of 15 bytes");
    EXPECT_TRUE(over.text.empty());
}

// The first damaged copy is the one a player most likely wants back: it is never replaced.
// Later copies keep the latest few.
TEST(DataFolder, DamagedCopiesNeverReplaceTheFirst) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // The first copy takes the bare suffix and the next four take 1 to 4. From the sixth on the
    // numbered copies move down one and the newest takes 4: damage 6 pushes out damage 2, and
    // damage 7 pushes out damage 3, leaving 4, 5, 6 and 7 in the numbered slots.
    const std::string expected[] = {"save.json.corrupt",   "save.json.corrupt.1", "save.json.corrupt.2",
                                    "save.json.corrupt.3", "save.json.corrupt.4", "save.json.corrupt.4",
                                    "save.json.corrupt.4"};
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(DataFolder::Write("save.json", "damage " + std::to_string(i)));
        bool copy = i % 2 == 0;  // a copy and a move share the slots
        EXPECT_EQ(copy ? DataFolder::KeepCopy("save.json") : DataFolder::SetAside("save.json"), expected[i - 1])
            << "damage " << i;
        // A copy leaves the original in place, a move takes it away.
        EXPECT_EQ(DataFolder::Exists("save.json"), copy) << "damage " << i;
    }
    auto text = [](const char* name) { return DataFolder::Read(name).value_or("<missing>"); };
    EXPECT_EQ(text("save.json.corrupt"), "damage 1");
    EXPECT_EQ(text("save.json.corrupt.1"), "damage 4");
    EXPECT_EQ(text("save.json.corrupt.2"), "damage 5");
    EXPECT_EQ(text("save.json.corrupt.3"), "damage 6");
    EXPECT_EQ(text("save.json.corrupt.4"), "damage 7");
    EXPECT_FALSE(DataFolder::Exists("save.json.corrupt.5"));
}

TEST(DataFolder, TheSameDamageIsCopiedOnce) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(DataFolder::Write("save.json", "damage A"));
    EXPECT_EQ(DataFolder::KeepCopy("save.json"), "save.json.corrupt");
    EXPECT_EQ(DataFolder::KeepCopy("save.json"), "save.json.corrupt") << "the next start meets the same file";
    ASSERT_TRUE(DataFolder::Write("save.json", "damage B"));
    EXPECT_EQ(DataFolder::KeepCopy("save.json"), "save.json.corrupt.1");
    EXPECT_EQ(DataFolder::KeepCopy("save.json"), "save.json.corrupt.1");
    // The content is compared with the older copies too, not just the latest: the first damage
    // comes back after another one and is still matched to its own copy.
    ASSERT_TRUE(DataFolder::Write("save.json", "damage A"));
    EXPECT_EQ(DataFolder::KeepCopy("save.json"), "save.json.corrupt");
    EXPECT_FALSE(DataFolder::Exists("save.json.corrupt.2"));
}

TEST(DataFolder, NoSlotForACopyMeansNothingIsMoved) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // Every slot is a folder with content: none can be taken or made free.
    fs::create_directories(folder.Path("save.json.corrupt/x"));
    for (int i = 1; i <= DataFolder::kLaterCopies; ++i) fs::create_directories(folder.Path("save.json.corrupt." + std::to_string(i) + "/x"));
    ASSERT_TRUE(DataFolder::Write("save.json", "precious"));
    // An empty name is the failure result. The original must then stay where it is, since moving
    // it without a slot would lose the only copy.
    EXPECT_EQ(DataFolder::SetAside("save.json"), "");
    EXPECT_EQ(DataFolder::Read("save.json").value_or(""), "precious");
}

// A folder name from the command line may hold anything: the error line escapes control bytes
// (a terminal would obey ESC and BEL) and quotes at most 80 bytes of it.
TEST(DataFolder, FolderErrorsEscapeAndBoundTheName) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(WriteFileAtomic(folder.base() + "/file", "x"));
    const std::string name = folder.base() + "/file/\x1b]0;title\x07" + std::string(3000, 'y');
    std::string error;
    EXPECT_FALSE(DataFolder::SetRoot(name, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_EQ(error.find('\x07'), std::string::npos) << error;
    if (folder.base().size() < 60) {
        EXPECT_NE(error.find("\\x1b]0;title\\x07"), std::string::npos) << error;
    }
    EXPECT_LT(error.size(), 200u) << error;
    EXPECT_NE(error.find("(" + std::to_string(name.size()) + " bytes)"), std::string::npos) << error;
}

TEST(DataFolder, ASecondProcessOnTheFolderIsRefused) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // An open file description of its own stands in for the other process.
    int other = ::open(folder.Path(".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file description, so a separate open conflicts with the folder's
    // own lock even within one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string error;
    EXPECT_FALSE(DataFolder::Lock(&error));
    EXPECT_EQ(error, "another marrowfen is already using the data folder " + folder.root());
    ::close(other);
    // Closing the other descriptor released its lock, so the folder can be taken now.
    EXPECT_TRUE(DataFolder::Lock(&error));
    EXPECT_TRUE(DataFolder::Lock(&error)) << "taking it again in the same process is fine";
    other = ::open(folder.Path(".lock").c_str(), O_RDWR);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "now we hold it";
    ::close(other);
}

TEST(DataFolder, TakingTheLockRemovesTemporariesOfInterruptedWrites) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // The names to be removed have a leading dot, a file name ending in .json, and then a dot with
    // exactly six letters or digits.
    const char* stale[] = {".prefs.json.Ab3dE9", ".save.json.000000", ".sdk-state.json.zzzzzz"};
    // Each of these misses the pattern somewhere. The suffix "backup" has six letters but "config"
    // does not end in .json; "corrupt" has seven letters; others lack the leading dot, have a
    // short suffix or contain a hyphen.
    const char* kept[] = {".config.backup", "prefs.json.Ab3dE9", ".prefs.json.AB", ".prefs.json.Ab3d-9",
                          ".notes.txt.abcdef", "prefs.json", ".save.json.corrupt"};
    for (const char* n : stale) ASSERT_TRUE(WriteFileAtomic(folder.Path(n), "half"));
    for (const char* n : kept) ASSERT_TRUE(WriteFileAtomic(folder.Path(n), "mine"));
    fs::create_directories(folder.Path(".x.json.abcdef/inside"));  // not a file: left
    // Clearing up belongs to taking the lock: with the folder held, such a file cannot be the
    // running write of another process that holds it.
    ASSERT_TRUE(DataFolder::Lock());
    for (const char* n : stale) EXPECT_FALSE(fs::exists(folder.Path(n))) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(folder.Path(n))) << n;
    EXPECT_TRUE(fs::exists(folder.Path(".x.json.abcdef/inside")));
}

// Temporaries of every file written atomically (the stand-ins' files in sdk/, the copies kept
// aside) are ours too; a linked sdk/ is not looked into.
TEST(DataFolder, TakingTheLockRemovesEveryPatternOfOurTemporaries) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    const char* stale[] = {".prefs.json.corrupt.Ab3dE9", ".prefs.json.corrupt.2.x0x0x0", "sdk/.messaging_token.txt.Qw12Er",
                           "sdk/.facebook_session.json.abcdef"};
    const char* kept[] = {"sdk/messaging_token.txt", "sdk/.ads.jsonl.abcdef", "sdk/.notes.md.abcdef", ".prefs.json.corrupt",
                          ".log.txt.abcdef"};
    fs::create_directories(folder.Path("sdk"));
    for (const char* n : stale) ASSERT_TRUE(WriteFileAtomic(folder.Path(n), "half"));
    for (const char* n : kept) ASSERT_TRUE(WriteFileAtomic(folder.Path(n), "mine"));
    std::string outside = folder.base() + "/other";
    fs::create_directories(outside);
    ASSERT_TRUE(WriteFileAtomic(outside + "/.x.json.abcdef", "not ours"));
    fs::create_directories(folder.Path("more"));
    fs::create_symlink(outside, folder.Path("more/sdk"));
    ASSERT_TRUE(DataFolder::Lock());
    for (const char* n : stale) EXPECT_FALSE(fs::exists(folder.Path(n))) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(folder.Path(n))) << n;
    EXPECT_TRUE(fs::exists(outside + "/.x.json.abcdef"));
}

// Nobody can hold a lock on anything but the regular file we make: a left-over link, folder or
// FIFO is replaced instead of keeping every start out; what cannot be replaced says how to mend it.
TEST(DataFolder, ALockFileThatIsNoFileIsReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string& lock, const std::string& base)> make;
    };
    const Case cases[] = {
        {"a link to a file elsewhere", [](const std::string& lock, const std::string& base) {
             ASSERT_TRUE(WriteFileAtomic(base + "/target", "keep"));
             fs::create_symlink(base + "/target", lock);
         }},
        {"a dangling link", [](const std::string& lock, const std::string&) { fs::create_symlink("/nonexistent/lock", lock); }},
        {"an empty folder", [](const std::string& lock, const std::string&) { fs::create_directories(lock); }},
        {"a FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        c.make(folder.Path(".lock"), folder.base());
        LogCapture log;
        std::string error;
        EXPECT_TRUE(DataFolder::Lock(&error)) << c.name << ": " << error;
        struct stat st {};
        ASSERT_EQ(::lstat(folder.Path(".lock").c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_TRUE(log.Contains("; replaced it with a lock file")) << c.name;
        if (fs::exists(folder.base() + "/target")) {
            EXPECT_EQ(ReadWholeFile(folder.base() + "/target").value_or(""), "keep") << c.name;
        }
    }
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    fs::create_directories(folder.Path(".lock/inside"));
    std::string error;
    EXPECT_FALSE(DataFolder::Lock(&error));
    EXPECT_EQ(error, "the lock file " + folder.Path(".lock") +
                         " is a folder, not a file, and cannot be replaced (Directory not empty): remove it and start again");
}

// The records are appended, never through a link out of the folder and never into anything but
// a regular file: a FIFO would block the game in open(), a link would write elsewhere. The
// refusal is one line, then at most one a minute; the records are not "unsaved data".
TEST(DataFolder, AppendsGoOnlyIntoRegularFilesInsideTheFolder) {
    struct Case {
        const char* name;
        const char* record;
        std::function<void(TempDataFolder&)> make;
        const char* line;
    };
    const Case cases[] = {
        {"a FIFO", "sdk/ads.jsonl", [](TempDataFolder& f) {
             fs::create_directories(f.Path("sdk"));
             ASSERT_EQ(::mkfifo(f.Path("sdk/ads.jsonl").c_str(), 0644), 0);
         }, "Cannot append to sdk/ads.jsonl: it is a FIFO, not a file"},
        {"a link to a file outside", "sdk/ads.jsonl", [](TempDataFolder& f) {
             fs::create_directories(f.Path("sdk"));
             ASSERT_TRUE(WriteFileAtomic(f.base() + "/outside.txt", "keep\n"));
             fs::create_symlink(f.base() + "/outside.txt", f.Path("sdk/ads.jsonl"));
         }, "Cannot append to sdk/ads.jsonl: it is a symbolic link, not a file"},
        {"a linked folder", "sdk/ads.jsonl", [](TempDataFolder& f) {
             fs::create_directories(f.base() + "/elsewhere");
             fs::create_symlink(f.base() + "/elsewhere", f.Path("sdk"));
         }, "Cannot append to sdk/ads.jsonl: sdk is a symbolic link, not a folder"},
        {"a folder", "sdk/ads.jsonl", [](TempDataFolder& f) { fs::create_directories(f.Path("sdk/ads.jsonl/x")); },
         "Cannot append to sdk/ads.jsonl: it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        c.make(folder);
        LogCapture log;
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(DataFolder::Append(c.record, "{\"call\":\"show\"}")) << c.name;
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << c.name;
        EXPECT_EQ(log.Lines()[0].text, c.line) << c.name;
        EXPECT_TRUE(DataFolder::Unsaved().empty()) << c.name;
        if (fs::exists(folder.base() + "/outside.txt")) {
            EXPECT_EQ(ReadWholeFile(folder.base() + "/outside.txt").value_or(""), "keep\n") << c.name;
        }
        EXPECT_FALSE(fs::exists(folder.base() + "/elsewhere/ads.jsonl")) << c.name;
    }
}

// The stored files written whole: the same refusals, counted as unsaved.
TEST(DataFolder, WritesNeverReplaceOrFollowWhatIsNoFile) {
    struct Case {
        const char* name;
        std::function<void(TempDataFolder&)> make;
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO", [](TempDataFolder& f) { ASSERT_EQ(::mkfifo(f.Path("sdk/messaging_token.txt").c_str(), 0644), 0); },
         "Cannot write sdk/messaging_token.txt: it is a FIFO, not a file"},
        {"a link", [](TempDataFolder& f) {
             ASSERT_TRUE(WriteFileAtomic(f.base() + "/outside.txt", "keep\n"));
             fs::create_symlink(f.base() + "/outside.txt", f.Path("sdk/messaging_token.txt"));
         }, "Cannot write sdk/messaging_token.txt: it is a symbolic link, not a file"},
    };
    for (const Case& c : cases) {
        TempDataFolder folder;
        ASSERT_TRUE(folder.ok());
        fs::create_directories(folder.Path("sdk"));
        c.make(folder);
        struct stat before {};
        ASSERT_EQ(::lstat(folder.Path("sdk/messaging_token.txt").c_str(), &before), 0);
        LogCapture log;
        EXPECT_FALSE(DataFolder::Write("sdk/messaging_token.txt", "token\n")) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].text, c.error) << c.name;
        struct stat after {};
        ASSERT_EQ(::lstat(folder.Path("sdk/messaging_token.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": replaced";
        EXPECT_EQ(DataFolder::Unsaved(), (std::vector<std::string>{"sdk/messaging_token.txt"})) << c.name;
        if (fs::exists(folder.base() + "/outside.txt")) {
            EXPECT_EQ(ReadWholeFile(folder.base() + "/outside.txt").value_or(""), "keep\n") << c.name;
        }
    }
}

// A full disk in the middle of a line: the partial line is cut back off, and a line left torn
// by an older run is closed before the next one, so no two records ever share a line.
TEST(DataFolder, AppendsLeaveOnlyWholeLines) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(DataFolder::Append("sdk/ads.jsonl", "{\"n\":1}"));
    const std::string before = DataFolder::Read("sdk/ads.jsonl").value_or("");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file may grow by 5 bytes only: the write of the line stops part way.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {rlim_t(before.size() + 5), rlim_t(before.size() + 5)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        Log::SetStderr(false);
        ::_exit(DataFolder::Append("sdk/ads.jsonl", "{\"n\":2,\"padding\":\"xxxxxxxxxxxxxxxx\"}") ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the append reported success";
    EXPECT_EQ(DataFolder::Read("sdk/ads.jsonl").value_or(""), before) << "the torn part was cut back";

    // A torn line from elsewhere (an older version, a crash): the next record starts a line.
    ASSERT_TRUE(WriteFileAtomic(folder.Path("sdk/ads.jsonl"), "{\"n\":1}\n{\"n\":"));
    ASSERT_TRUE(DataFolder::Append("sdk/ads.jsonl", "{\"n\":3}"));
    EXPECT_EQ(DataFolder::Read("sdk/ads.jsonl").value_or(""), "{\"n\":1}\n{\"n\":\n{\"n\":3}\n");
}

// Records are capped: the full file moves to NAME.1 and a new one begins, so a long session
// keeps at most about twice the limit per record.
TEST(DataFolder, RecordsRotateAtTheirLimit) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string line(1000, 'x');
    const size_t lines = DataFolder::kRecordLimit / (line.size() + 1);
    for (size_t i = 0; i < lines; ++i) ASSERT_TRUE(DataFolder::Append("sdk/ads.jsonl", line));
    EXPECT_FALSE(DataFolder::Exists("sdk/ads.jsonl.1")) << "still under the limit";
    for (size_t i = 0; i < lines + 10; ++i) ASSERT_TRUE(DataFolder::Append("sdk/ads.jsonl", line));
    auto size = [&](const char* n) { return fs::file_size(folder.Path(n)); };
    // Two rotations: NAME.1 holds the second full file, NAME the last ten lines.
    EXPECT_EQ(size("sdk/ads.jsonl.1"), lines * (line.size() + 1));
    EXPECT_EQ(size("sdk/ads.jsonl"), 10 * (line.size() + 1));
    EXPECT_FALSE(DataFolder::Exists("sdk/ads.jsonl.2"));
}

// A run killed while it writes leaves its temporary file behind; the next run that takes the
// folder removes every one of them and keeps the stored file whole.
TEST(DataFolder, TemporariesOfKilledWritersAreRemovedAtTheNextStart) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    // A large file makes each write last longer, so that a kill is more likely to land in the
    // middle of one.
    const std::string big(256 * 1024, 'x');
    ASSERT_TRUE(DataFolder::Write("prefs.json", big));
    // The fixed seed repeats the same delays of 0 to 2000 microseconds, though where a kill lands
    // still depends on scheduling.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> delay(0, 2000);
    for (int round = 0; round < 40; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetStderr(false);
            // The child never leaves this loop, so it cannot run on into the rest of the test.
            // SIGKILL ends it with no chance to clean up, which is what leaves temporaries behind.
            for (;;) WriteFileAtomic(folder.Path("prefs.json"), big);
        }
        ::usleep(useconds_t(delay(rng)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(DataFolder::Lock());
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(folder.root()))
        if (e.path().filename() != "prefs.json" && e.path().filename() != ".lock") left.push_back(e.path().filename());
    EXPECT_TRUE(left.empty()) << left.size() << " left, e.g. " << (left.empty() ? "" : left[0]);
    // The full size shows that no interrupted write cut the stored file short.
    EXPECT_EQ(DataFolder::Read("prefs.json").value_or("").size(), big.size());
}

// A full disk: the first failure is logged, then one line a minute with a count, and the run
// knows the data is unsaved until a write succeeds again.
TEST(DataFolder, FailingWritesAreLoggedSparinglyAndRemembered) {
    TempDataFolder folder;
    ASSERT_TRUE(folder.ok());
    Time::Reset();
    fs::create_directories(folder.Path("prefs.json/inside"));  // refused: no file can replace it
    LogCapture log;
    int attempts = 0;
    for (int second = 0; second < 150; ++second) {
        for (int i = 0; i < 4; ++i, ++attempts) EXPECT_FALSE(DataFolder::Write("prefs.json", "x"));
        Time::Advance(1.0f);
    }
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 3) << "at 0, 60 and 120 seconds";
    EXPECT_EQ(log.Lines()[0].text.rfind("Cannot write prefs.json: it is a folder, not a file", 0), 0u) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("(240 more failed attempts since the last report; still retrying)"), std::string::npos)
        << log.Lines()[1].text;
    EXPECT_EQ(DataFolder::Unsaved(), (std::vector<std::string>{"prefs.json"}));
    log.Clear();
    EXPECT_EQ(DataFolder::ExitCode(0), 1);
    EXPECT_EQ(DataFolder::ExitCode(2), 2) << "a worse code stays";
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text.rfind("Unsaved data: the latest changes to prefs.json (it is a folder, not a file", 0), 0u)
        << log.Lines()[0].text;

    fs::remove_all(folder.Path("prefs.json"));
    log.Clear();
    EXPECT_TRUE(DataFolder::Write("prefs.json", "x"));
    EXPECT_TRUE(log.Contains("prefs.json written again after " + std::to_string(attempts) + " failed attempts"));
    EXPECT_TRUE(DataFolder::Unsaved().empty());
    EXPECT_EQ(DataFolder::ExitCode(0), 0);
    Time::Reset();
}

}  // namespace
}  // namespace enginetest
