#include "engine/storage/DataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Escape.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string& RootRef() {
    static std::string r;
    return r;
}

// What the run has learnt about the files of the current root. Records are appended from
// worker threads too, so every access holds the mutex.
struct FileState {
    std::string leftAloneWhy;  // not empty: never written this run
    bool writeRefused = false;  // a write was asked for while it was left alone
    int readFailure = 0;       // errno a read is made to fail with
    int writeFailure = 0;      // errno writes and appends are made to fail with
    bool writeFailing = false;   // a stored file whose latest content is not on disk
    bool appendFailing = false;  // a record that lost lines; not counted as unsaved data
    // The reason of the latest failed write; ExitCode prints it unless the file was left alone.
    std::string writeError;
    // Restarts at each logged report, while failuresInAll runs on until a write succeeds.
    int failuresSinceReport = 0;
    int failuresInAll = 0;
    double reportedAt = 0;
};
std::mutex gFilesMutex;
std::map<std::string, FileState>& Files() {
    static std::map<std::string, FileState> files;
    return files;
}
std::atomic<DataFolder::ChangeListener> gChangeListener{nullptr};
void Changed(DataFolder::Change what) {
    if (DataFolder::ChangeListener l = gChangeListener.load()) l(what);
}
constexpr double kWriteReportInterval = 60;  // seconds between two lines about one failing file

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            fd = std::exchange(o.fd, -1);
        }
        return *this;
    }
    ~Fd() { Reset(); }
    void Reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    explicit operator bool() const { return fd >= 0; }
};

bool WriteAll(int fd, const char* data, size_t size) {
    size_t off = 0;
    while (off < size) {
        ssize_t n = ::write(fd, data + off, size - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        off += size_t(n);
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

// What stands at a name, without following a link and without opening it.
struct Entry {
    bool exists = false;
    bool regular = false;
    mode_t mode = 0;
    uint64_t size = 0;
    int error = 0;  // errno of a failed look, other than "not there"
};
Entry Look(int dir, const std::string& leaf) {
    Entry e;
    struct stat st {};
    if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) e.error = errno;
        return e;
    }
    e.exists = true;
    e.regular = S_ISREG(st.st_mode);
    e.mode = st.st_mode;
    e.size = uint64_t(st.st_size);
    return e;
}

// Names of our temporaries: "." + the file's name + "." + six letters or digits.
std::string TemporaryName(const std::string& leaf) {
    static std::atomic<uint64_t> counter{0};
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    uint64_t seed = uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull ^
                    uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (++counter * 0xBF58476D1CE4E5B9ull);
    std::string name = ".";
    name += leaf;
    name += '.';
    for (int i = 0; i < 6; ++i) {
        seed ^= seed >> 31;
        seed *= 0x94D049BB133111EBull;
        name += digits[(seed >> 17) % 62];
    }
    return name;
}

bool gSynced = true;

// The atomic write inside an open folder: a temporary file made there (never through a link),
// flushed, renamed over the name, the folder flushed. The name must not be anything but a
// regular file or nothing: a FIFO, a device or a link in its place is refused, not replaced.
bool WriteAtomicAt(int dir, const std::string& leaf, const std::string& data, std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    Entry e = Look(dir, leaf);
    if (e.error) return fail(std::string("cannot look at the file: ") + std::strerror(e.error));
    if (e.exists && !e.regular) return fail(std::string("it is ") + KindOf(e.mode) + ", not a file");
    std::string tmp;
    Fd fd;
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        tmp = TemporaryName(leaf);
        fd = Fd(::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) return fail(std::string("cannot create temporary file: ") + std::strerror(errno));
    bool ok = WriteAll(fd.fd, data.data(), data.size()) && (!gSynced || ::fsync(fd.fd) == 0);
    int savedErrno = errno;
    ::fchmod(fd.fd, 0644);
    fd.Reset();
    if (!ok) {
        ::unlinkat(dir, tmp.c_str(), 0);
        return fail(std::string("cannot write temporary file: ") + std::strerror(savedErrno));
    }
    if (::renameat(dir, tmp.c_str(), dir, leaf.c_str()) != 0) {
        savedErrno = errno;
        ::unlinkat(dir, tmp.c_str(), 0);
        return fail(std::string("cannot replace file: ") + std::strerror(savedErrno));
    }
    if (gSynced) ::fsync(dir);
    return true;
}

// False, with `out` saying why, for what is no regular file or larger than `limit`.
bool Readable(const struct stat& st, size_t limit, FileRead& out) {
    if (!S_ISREG(st.st_mode)) {
        out.status = FileRead::Status::NotAFile;
        out.kind = KindOf(st.st_mode);
        return false;
    }
    if (uint64_t(st.st_size) > limit) {
        out.status = FileRead::Status::TooLarge;
        out.size = uint64_t(st.st_size);
        return false;
    }
    return true;
}

// A whole regular file read from an open descriptor, never more than `limit` bytes.
FileRead ReadOpen(int fd, size_t limit) {
    FileRead out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.status = FileRead::Status::Failed;
        out.error = errno;
        return out;
    }
    if (!Readable(st, limit, out)) return out;  // swapped after it was looked at, or grown
    out.text.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.status = FileRead::Status::Failed;
            out.error = errno;
            out.text.clear();
            return out;
        }
        if (n == 0) break;
        if (out.text.size() + size_t(n) > limit) {  // it grew while we read
            out.status = FileRead::Status::TooLarge;
            out.size = 0;
            out.text.clear();
            return out;
        }
        out.text.append(buf, size_t(n));
    }
    out.status = FileRead::Status::Ok;
    return out;
}

// The folder that holds a name of the data folder, each folder on the way opened without
// following a link, so that no read or write can be led out of the data folder.
struct Place {
    Fd dir;
    std::string leaf;
    std::string problem;  // why there is none, e.g. "sdk is a symbolic link, not a folder"
    bool missing = false;  // a folder on the way does not exist (and was not to be made)
    explicit operator bool() const { return bool(dir); }
};
Place Locate(const std::string& name, bool create, const std::string& root = RootRef()) {
    Place p;
    if (!DataFolder::IsSafeName(name) || root.empty()) {
        p.problem = "is not a name inside the data folder";
        return p;
    }
    Fd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        p.problem = std::string("cannot open the data folder: ") + std::strerror(errno);
        return p;
    }
    std::vector<std::string> parts;
    for (auto& part : fs::path(name)) parts.push_back(part.string());
    std::string walked;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        walked += (walked.empty() ? "" : "/") + part;
        Fd next(::openat(dir.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ENOENT && create) {
            if (::mkdirat(dir.fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
                p.problem = "cannot create the folder " + walked + ": " + std::strerror(errno);
                return p;
            }
            next = Fd(::openat(dir.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!next) {
            int err = errno;
            Entry e = Look(dir.fd, part);
            if (e.exists && !S_ISDIR(e.mode)) p.problem = walked + " is " + KindOf(e.mode) + ", not a folder";
            else if (err == ENOENT) {
                p.problem = walked + " does not exist";
                p.missing = true;
            }
            else p.problem = "cannot open the folder " + walked + ": " + std::strerror(err);
            return p;
        }
        dir = std::move(next);
    }
    p.dir = std::move(dir);
    p.leaf = parts.back();
    return p;
}

// A failing write or append: said at once, then at most once a minute with a count.
void ReportFailure(const std::string& name, bool record, const std::string& err) {
    std::string line;
    const char* verb = record ? "append to" : "write";
    {
        std::lock_guard lock(gFilesMutex);
        FileState& f = Files()[name];
        bool& failing = record ? f.appendFailing : f.writeFailing;
        // Records are appended from worker threads too, which must not read the game's clock.
        double now = record ? std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()
                            : Time::unscaledTime();
        ++f.failuresInAll;
        if (!failing) {
            failing = true;
            f.failuresSinceReport = 0;
            f.reportedAt = now;
            line = std::string("Cannot ") + verb + " " + name + ": " + err;
        } else {
            ++f.failuresSinceReport;
            // A clock that went back (a fresh run in the same process) counts as due.
            if (now < f.reportedAt || now - f.reportedAt >= kWriteReportInterval) {
                line = std::string("Cannot ") + verb + " " + name + ": " + err + " (" + std::to_string(f.failuresSinceReport) +
                       " more failed attempts since the last report; still retrying)";
                f.failuresSinceReport = 0;
                f.reportedAt = now;
            }
        }
        f.writeError = err;
    }
    if (!line.empty()) Log::Error(line);
}

void ReportSuccess(const std::string& name, bool record) {
    int failed = 0;
    {
        std::lock_guard lock(gFilesMutex);
        auto it = Files().find(name);
        if (it == Files().end()) return;
        bool& failing = record ? it->second.appendFailing : it->second.writeFailing;
        if (!failing) return;
        failed = it->second.failuresInAll;
        failing = false;
        it->second.failuresInAll = it->second.failuresSinceReport = 0;
    }
    Log::Info(name + " written again after " + std::to_string(failed) + " failed attempts");
}
}  // namespace

void SetSyncedWrites(bool synced) { gSynced = synced; }

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string leaf = target.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") {
        if (error) *error = "it is a folder, not a file";
        return false;
    }
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        if (error) *error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return WriteAtomicAt(dir.fd, leaf, data, error);
}

int OpenOutputFile(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return -1;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(std::string("it is ") + KindOf(st.st_mode) + ", not a file");
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (!fd) return fail(std::strerror(errno));
    if (::fstat(fd.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("it is ") + KindOf(st.st_mode) + ", not a file");
    ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
    return std::exchange(fd.fd, -1);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileRead r = ReadRegularFile(path, size_t(-1));
    if (r.status != FileRead::Status::Ok) return std::nullopt;
    return std::move(r.text);
}

bool DataFolder::SetRoot(const std::string& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = "cannot create data folder " + QuoteForLine(dir) + ": " + (ec ? ec.message() : std::string("it is not a folder"));
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        if (error) *error = "data folder is not writable: " + QuoteForLine(dir);
        return false;
    }
    std::string root = fs::absolute(dir).lexically_normal().string();
    {
        std::lock_guard lock(gFilesMutex);
        if (root != RootRef()) Files().clear();
    }
    RootRef() = root;
    return true;
}

const std::string& DataFolder::Root() { return RootRef(); }

bool DataFolder::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    for (char c : name)
        if (c == '\0' || c == '\\') return false;
    // Looks at whole path parts, so "a..b" passes while "a/../b" is refused. A trailing slash
    // yields an empty last part and is refused too.
    for (auto& part : fs::path(name))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// The gate between a name and the disk: callers take an empty result as a refusal, whether the
// name is unsafe or no root is set.
std::string DataFolder::PathOf(const std::string& name) {
    if (!IsSafeName(name) || RootRef().empty()) return {};
    return (fs::path(RootRef()) / name).string();
}

std::optional<std::string> DataFolder::Read(const std::string& name) {
    StoredRead r = ReadStored(name, size_t(-1));
    if (r.status != StoredRead::Status::Ok) return std::nullopt;
    return std::move(r.text);
}

bool DataFolder::Write(const std::string& name, const std::string& data) {
    if (!IsSafeName(name) || RootRef().empty()) return false;
    int injected = 0;
    {
        std::lock_guard lock(gFilesMutex);
        FileState& f = Files()[name];
        if (!f.leftAloneWhy.empty()) {  // said once when it was found; counted as unsaved
            f.writeRefused = true;
            return false;
        }
        injected = f.writeFailure;
    }
    Place p = Locate(name, true);
    std::string err = injected ? std::string("cannot write temporary file: ") + std::strerror(injected) : p.problem;
    if (!injected && p && WriteAtomicAt(p.dir.fd, p.leaf, data, &err)) {
        ReportSuccess(name, false);
        Changed(Change::Stored);
        return true;
    }
    ReportFailure(name, false, err);
    return false;
}

bool DataFolder::Append(const std::string& name, const std::string& line) { return AppendIn(RootRef(), name, line); }

bool DataFolder::AppendIn(const std::string& root, const std::string& name, const std::string& line) {
    Place p = Locate(name, true, root);
    auto fail = [&](const std::string& err) {
        ReportFailure(name, true, err);
        return false;
    };
    if (!p) return fail(p.problem);
    {
        std::lock_guard lock(gFilesMutex);
        if (auto it = Files().find(name); it != Files().end() && it->second.writeFailure)
            return fail(std::strerror(it->second.writeFailure));
    }
    // Looked at first, so a FIFO or a device is never opened at all.
    Entry e = Look(p.dir.fd, p.leaf);
    if (e.exists && !e.regular) return fail(std::string("it is ") + KindOf(e.mode) + ", not a file");
    // Full: the file moves to NAME.1 (replacing the older one) and a new one begins, so a
    // record never takes more than about twice the limit.
    if (e.exists && e.size > 0 && e.size + line.size() + 1 > kRecordLimit) {
        std::string older = p.leaf + ".1";
        if (::renameat(p.dir.fd, p.leaf.c_str(), p.dir.fd, older.c_str()) != 0)
            return fail("cannot move the full file to " + older + ": " + std::strerror(errno));
    }
    Fd fd(::openat(p.dir.fd, p.leaf.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (!fd) {
        int err = errno;
        Entry now = Look(p.dir.fd, p.leaf);
        if (now.exists && !now.regular) return fail(std::string("it is ") + KindOf(now.mode) + ", not a file");
        return fail(std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("it is ") + KindOf(st.st_mode) + ", not a file");
    // One write of whole lines: a line left torn by an older run is closed first, and a write
    // that fails is cut back, so the next line never joins a broken one.
    off_t size = st.st_size;
    std::string text;
    text.reserve(line.size() + 2);
    char last = '\n';
    if (size > 0 && ::pread(fd.fd, &last, 1, size - 1) != 1) last = '\n';
    if (last != '\n') text += '\n';
    text += line;
    text += '\n';
    if (!WriteAll(fd.fd, text.data(), text.size())) {
        int err = errno;
        if (::ftruncate(fd.fd, size) != 0) {
            // Nothing more can be done; the next append closes the torn line.
        }
        return fail(std::strerror(err));
    }
    fd.Reset();
    ReportSuccess(name, true);
    Changed(Change::Record);
    return true;
}

bool DataFolder::Delete(const std::string& name) {
    if (LeftAlone(name)) return false;
    Place p = Locate(name, false);
    if (!p) return false;
    if (::unlinkat(p.dir.fd, p.leaf.c_str(), 0) != 0) {
        // An empty folder in a file's place goes too, as a remove would take it.
        if ((errno != EISDIR && errno != EPERM) || ::unlinkat(p.dir.fd, p.leaf.c_str(), AT_REMOVEDIR) != 0) return false;
    }
    {
        std::lock_guard lock(gFilesMutex);
        if (auto it = Files().find(name); it != Files().end()) it->second.writeFailing = false;  // nothing left to save
    }
    Changed(Change::Stored);
    return true;
}

bool DataFolder::Exists(const std::string& name) {
    Place p = Locate(name, false);
    return p && Look(p.dir.fd, p.leaf).exists;
}

namespace {
StoredRead Unusable(std::string problem) { return {StoredRead::Status::Unusable, "", std::move(problem)}; }
StoredRead CannotRead(int err) { return Unusable(std::string("cannot be read (") + std::strerror(err) + ")"); }
StoredRead TooLarge(uint64_t size, size_t limit) {
    return {StoredRead::Status::TooLarge, "",
            (size > limit ? "is " + std::to_string(size) + " bytes" : std::string("is larger")) + ", over the limit of " +
                std::to_string(limit) + " bytes"};
}
StoredRead FromFileRead(FileRead r, size_t limit) {
    switch (r.status) {
        case FileRead::Status::Ok: return {StoredRead::Status::Ok, std::move(r.text), ""};
        case FileRead::Status::Missing: return {};
        case FileRead::Status::NotAFile: return Unusable(std::string("is ") + r.kind + ", not a file");
        case FileRead::Status::TooLarge: return TooLarge(r.size, limit);
        case FileRead::Status::Failed: return CannotRead(r.error);
    }
    return {};
}
}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
    FileRead out;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            out.status = FileRead::Status::Failed;
            out.error = errno;
        }
        return out;
    }
    // Opening a FIFO would wait for a writer and a device may do anything: look first.
    if (!Readable(st, limit, out)) return out;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        out.status = FileRead::Status::Failed;
        out.error = errno;
        return out;
    }
    return ReadOpen(fd.fd, limit);
}

StoredRead DataFolder::ReadStored(const std::string& name, size_t limit) {
    if (!IsSafeName(name) || RootRef().empty()) return Unusable("is not a name inside the data folder");
    {
        std::lock_guard lock(gFilesMutex);
        if (auto it = Files().find(name); it != Files().end() && it->second.readFailure)
            return CannotRead(it->second.readFailure);
    }
    Place p = Locate(name, false);
    if (!p) {
        if (p.missing) return {};
        return Unusable("cannot be reached: " + p.problem);
    }
    Entry e = Look(p.dir.fd, p.leaf);
    if (e.error) return CannotRead(e.error);
    if (!e.exists) return {};
    // A link is not followed: what it points at is not ours to read or replace.
    if (!e.regular) return Unusable(std::string("is ") + KindOf(e.mode) + ", not a file");
    if (e.size > limit) return TooLarge(e.size, limit);
    Fd fd(::openat(p.dir.fd, p.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return CannotRead(errno);
    return FromFileRead(ReadOpen(fd.fd, limit), limit);
}

namespace {
// The slot a new damaged copy of `leaf` goes to in `dir`, or "" when none can be made free.
std::string FreeAsideSlot(int dir, const std::string& leaf) {
    std::string first = leaf + ".corrupt";
    if (!Look(dir, first).exists) return first;
    auto later = [&](int i) { return first + "." + std::to_string(i); };
    for (int i = 1; i <= DataFolder::kLaterCopies; ++i)
        if (!Look(dir, later(i)).exists) return later(i);
    // All taken: the oldest later copy makes room; the first one is never touched.
    ::unlinkat(dir, later(1).c_str(), 0);
    for (int i = 2; i <= DataFolder::kLaterCopies; ++i) ::renameat(dir, later(i).c_str(), dir, later(i - 1).c_str());
    std::string last = later(DataFolder::kLaterCopies);
    return Look(dir, last).exists ? "" : last;
}
}  // namespace

std::string DataFolder::SetAside(const std::string& name) {
    Place p = Locate(name, false);
    if (!p || !Look(p.dir.fd, p.leaf).exists) return {};
    std::string slot = FreeAsideSlot(p.dir.fd, p.leaf);
    if (slot.empty() || ::renameat(p.dir.fd, p.leaf.c_str(), p.dir.fd, slot.c_str()) != 0) return {};
    Changed(Change::Stored);
    return slot;
}

std::string DataFolder::KeepCopy(const std::string& name) {
    StoredRead r = ReadStored(name, size_t(-1));
    if (r.status != StoredRead::Status::Ok) return {};
    Place p = Locate(name, false);
    if (!p) return {};
    // The same damage met again at the next start is already kept: no second copy of it.
    for (int i = 0; i <= kLaterCopies; ++i) {
        std::string kept = p.leaf + ".corrupt" + (i ? "." + std::to_string(i) : "");
        Entry e = Look(p.dir.fd, kept);
        if (!e.regular || e.size != r.text.size()) continue;
        Fd fd(::openat(p.dir.fd, kept.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) continue;
        FileRead same = ReadOpen(fd.fd, r.text.size());
        if (same.status == FileRead::Status::Ok && same.text == r.text) return kept;
    }
    std::string slot = FreeAsideSlot(p.dir.fd, p.leaf);
    if (slot.empty() || !WriteAtomicAt(p.dir.fd, slot, r.text, nullptr)) return {};
    Changed(Change::Stored);
    return slot;
}

void DataFolder::LeaveAlone(const std::string& name, const std::string& why) {
    std::lock_guard lock(gFilesMutex);
    Files()[name].leftAloneWhy = why;
}

bool DataFolder::LeftAlone(const std::string& name) {
    std::lock_guard lock(gFilesMutex);
    auto it = Files().find(name);
    return it != Files().end() && !it->second.leftAloneWhy.empty();
}

void DataFolder::FailReadsOf(const std::string& name, int err) {
    std::lock_guard lock(gFilesMutex);
    Files()[name].readFailure = err;
}

void DataFolder::FailWritesOf(const std::string& name, int err) {
    std::lock_guard lock(gFilesMutex);
    Files()[name].writeFailure = err;
}

std::vector<std::string> DataFolder::Unsaved() {
    std::lock_guard lock(gFilesMutex);
    std::vector<std::string> out;
    for (auto& [name, f] : Files())
        if (f.writeFailing || f.writeRefused) out.push_back(name);
    return out;
}

int DataFolder::ExitCode(int code) {
    std::string what;
    {
        std::lock_guard lock(gFilesMutex);
        for (auto& [name, f] : Files()) {
            if (!f.writeFailing && !f.writeRefused) continue;
            if (!what.empty()) what += ", ";
            what += name + " (" + (f.leftAloneWhy.empty() ? f.writeError : "left untouched: it " + f.leftAloneWhy) + ")";
        }
    }
    if (what.empty()) return code;
    Log::Error("Unsaved data: the latest changes to " + what + " are not on disk");
    return code == 0 ? 1 : code;
}

namespace {
struct HeldLock {
    int fd = -1;
    std::string root;
};
HeldLock& TheLock() {
    static HeldLock lock;
    return lock;
}
bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
// The names we write atomically: "*.json" in the folder itself, also "*.txt" in the
// stand-ins' folder, and the kept copies of either ("*.corrupt", "*.corrupt.N").
bool OurStoredName(std::string name, bool inSubfolder) {
    if (name.size() > 2 && name[name.size() - 2] == '.' && std::isdigit(static_cast<unsigned char>(name.back())))
        name.resize(name.size() - 2);
    if (EndsWith(name, ".corrupt")) name.resize(name.size() - 8);
    return (EndsWith(name, ".json") && name.size() > 5) || (inSubfolder && EndsWith(name, ".txt") && name.size() > 4);
}
// Our own temporaries: "." + such a name + "." + six letters or digits.
bool IsOurTemporary(const std::string& leaf, bool inSubfolder) {
    if (leaf.size() < 1 + 1 + 7 || leaf.front() != '.') return false;
    size_t dot = leaf.size() - 7;
    if (leaf[dot] != '.') return false;
    for (size_t i = dot + 1; i < leaf.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(leaf[i]))) return false;
    return OurStoredName(leaf.substr(1, dot - 1), inSubfolder);
}
int RemoveTemporariesIn(int dir, bool inSubfolder) {
    int dup = ::dup(dir);
    if (dup < 0) return 0;
    DIR* d = ::fdopendir(dup);
    if (!d) {
        ::close(dup);
        return 0;
    }
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d))
        if (IsOurTemporary(e->d_name, inSubfolder) && Look(dir, e->d_name).regular) stale.push_back(e->d_name);
    ::closedir(d);
    int removed = 0;
    for (const std::string& leaf : stale)
        if (::unlinkat(dir, leaf.c_str(), 0) == 0) ++removed;
    return removed;
}
}  // namespace

bool DataFolder::Lock(std::string* error) {
    HeldLock& held = TheLock();
    if (held.fd >= 0 && held.root == RootRef()) return true;
    std::string p = PathOf(".lock");
    if (p.empty()) return false;
    auto open = [&] { return ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644); };
    int fd = open();
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        // No one can hold a lock on anything but the regular file we make: whatever else
        // stands there (a link, a folder, a FIFO) is left over and is replaced.
        int err = errno;
        struct stat ls {};
        if (::lstat(p.c_str(), &ls) == 0 && !S_ISREG(ls.st_mode)) {
            const char* kind = KindOf(ls.st_mode);
            bool gone = S_ISDIR(ls.st_mode) ? ::rmdir(p.c_str()) == 0 : ::unlink(p.c_str()) == 0;
            if (!gone) {
                if (error)
                    *error = "the lock file " + EscapeForLine(p) + " is " + kind + ", not a file, and cannot be replaced (" +
                             std::strerror(errno) + "): remove it and start again";
                return false;
            }
            Log::Warning("The lock file " + EscapeForLine(p) + " was " + kind + "; replaced it with a lock file");
            fd = open();
            err = errno;
        }
        if (fd < 0) {
            if (error) *error = "cannot open the lock file " + EscapeForLine(p) + ": " + std::strerror(err);
            return false;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (error) *error = "another marrowfen is already using the data folder " + EscapeForLine(RootRef());
            return false;
        }
        // A file system without locks (some network mounts) must not keep the player out.
        Log::Warning("cannot lock the data folder " + EscapeForLine(RootRef()) + " (" + std::strerror(err) + "); running without the lock");
        return true;
    }
    if (held.fd >= 0) ::close(held.fd);
    held = {fd, RootRef()};
    RemoveStaleTemporaries();
    return true;
}

int DataFolder::RemoveStaleTemporaries() {
    if (RootRef().empty()) return 0;
    Fd root(::open(RootRef().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root) return 0;
    int removed = RemoveTemporariesIn(root.fd, false);
    // The stand-ins' folder, only when it is a folder of ours and not a link out.
    Fd sdk(::openat(root.fd, "sdk", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sdk) removed += RemoveTemporariesIn(sdk.fd, true);
    if (removed) Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted write");
    return removed;
}

// Only builds the path; SetRoot creates the folder. A variable set to an empty string counts as
// unset, and with neither usable the result is relative to the current directory.
std::string DataFolder::DefaultRoot() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "marrowfen").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/marrowfen").string();
    return "marrowfen-data";
}

void DataFolder::SetChangeListener(ChangeListener listener) { gChangeListener.store(listener); }

}  // namespace eng
