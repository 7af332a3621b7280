/*
 * Keeps named files under one root folder, writes them through a temporary file and a rename, and
 * remembers for the run which ones could not be saved. SetRoot has to succeed first: until then
 * PathOf gives an empty path, and the calls that work on a named file fail on that. Write, Delete
 * and LeaveAlone update a map of FileState keyed by relative name, which Unsaved and ExitCode read
 * later to tell what did not reach the disk. ReadStored separates missing, oversized and
 * unreadable files, so a caller can choose between defaults, SetAside or KeepCopy, and LeaveAlone.
 * Lock also needs the root, because its lock file lives there.
 */
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string& RootRef() {
    static std::string r;
    return r;
}

// What the run has learnt about the files of the current root.
struct FileState {
    std::string leftAloneWhy;  // not empty: never written this run
    bool writeRefused = false;  // a write was asked for while it was left alone
    int readFailure = 0;       // errno a read is made to fail with
    bool writeFailing = false;
    // The reason of the latest failed write; ExitCode prints it unless the file was left alone.
    std::string writeError;
    // Restarts at each logged report, while failuresInAll runs on until a write succeeds.
    int failuresSinceReport = 0;
    int failuresInAll = 0;
    double reportedAt = 0;
};
// Keyed by the name relative to the root, so the entries mean nothing once the root changes;
// SetRoot clears them then.
std::map<std::string, FileState>& Files() {
    static std::map<std::string, FileState> files;
    return files;
}
std::atomic<DataFolder::ChangeListener> gChangeListener{nullptr};
void Changed() {
    // Loaded once, so the null test and the call see the same pointer even if another thread swaps
    // the listener in between.
    if (DataFolder::ChangeListener l = gChangeListener.load()) l();
}
constexpr double kWriteReportInterval = 60;  // seconds between two lines about one failing file
bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the data: with 10 bytes and a return of 4, the next round
        // sends the remaining 6 from offset 4.
        off += size_t(n);
    }
    return true;
}
}  // namespace

namespace {
bool gSynced = true;
}
void SetSyncedWrites(bool synced) { gSynced = synced; }

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    fs::path target(path);
    // A bare name such as "save.json" has no parent path, so the temporary file goes to the
    // current directory. It must share the target's folder, because rename cannot cross file
    // systems.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Appended piece by piece: `"." + string` trips a false -Wrestrict in GCC 12 release builds.
    std::string leaf = ".";
    leaf += target.filename().string();
    // mkstemp replaces the six X characters in place, which is why it gets the writable copy buf.
    // For "save.json" the pattern is ".save.json.XXXXXX", the shape IsOurTemporary looks for.
    leaf += ".XXXXXX";
    std::string tmpl = (dir / leaf).string();
    std::string buf = tmpl;
    int fd = ::mkstemp(buf.data());
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    if (fd < 0) return fail("cannot create temporary file");
    // The data has to be on disk before the rename; otherwise a power loss could leave the new
    // name pointing at incomplete content.
    bool ok = WriteAll(fd, data) && (!gSynced || ::fsync(fd) == 0);
    // Kept because fchmod and close may overwrite errno before the message is built.
    int savedErrno = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!ok) {
        errno = savedErrno;
        ::unlink(buf.c_str());
        return fail("cannot write temporary file");
    }
    if (::rename(buf.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(buf.c_str());
        // unlink may have changed errno, and fail() reads it for the message.
        errno = savedErrno;
        return fail("cannot replace file");
    }
    // The rename is an entry in the folder, so the folder needs its own fsync to make it last. A
    // failure here is not reported, as the new content is already in place.
    int dfd = gSynced ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, not nullopt: inserting nothing sets the fail bit on ss,
    // while only in is tested.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool DataFolder::SetRoot(const std::string& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = "cannot create data folder " + dir + ": " + ec.message();
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        if (error) *error = "data folder is not writable: " + dir;
        return false;
    }
    // Made absolute and normalised so that "a/./b" and "a/b" count as the same root and keep what
    // was learnt. RootRef changes only after the checks above, so a failed call leaves the former
    // root in use.
    std::string root = fs::absolute(dir).lexically_normal().string();
    if (root != RootRef()) Files().clear();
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
    std::string p = PathOf(name);
    if (p.empty()) return std::nullopt;
    return ReadWholeFile(p);
}

bool DataFolder::Write(const std::string& name, const std::string& data) {
    std::string p = PathOf(name);
    if (p.empty()) return false;
    // Creates the entry if needed; the reference stays valid below because map nodes do not move.
    FileState& f = Files()[name];
    if (!f.leftAloneWhy.empty()) {  // said once when it was found; counted as unsaved
        f.writeRefused = true;
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::string err;
    if (WriteFileAtomic(p, data, &err)) {
        if (f.writeFailing)
            Log::Info(name + " written again after " + std::to_string(f.failuresInAll) + " failed attempts");
        f.writeFailing = false;
        f.failuresInAll = f.failuresSinceReport = 0;
        Changed();
        return true;
    }
    double now = Time::unscaledTime();
    ++f.failuresInAll;
    // The first failure of a streak is logged at once and starts the clock. With failures at 0,
    // 10, 20 and 60 seconds, the one at 60 logs "3 more failed attempts", and a success after that
    // reports 4 in all.
    if (!f.writeFailing) {
        f.writeFailing = true;
        f.failuresSinceReport = 0;
        f.reportedAt = now;
        Log::Error("Cannot write " + name + ": " + err);
    } else {
        ++f.failuresSinceReport;
        // A clock that went back (a fresh run in the same process) counts as due.
        if (now < f.reportedAt || now - f.reportedAt >= kWriteReportInterval) {
            Log::Error("Cannot write " + name + ": " + err + " (" + std::to_string(f.failuresSinceReport) +
                       " more failed attempts since the last report; still retrying)");
            f.failuresSinceReport = 0;
            f.reportedAt = now;
        }
    }
    f.writeError = err;
    return false;
}

// Adds to the file in place, without the temporary file, and keeps no FileState: a failed append
// shows only in the return value.
bool DataFolder::Append(const std::string& name, const std::string& line) {
    std::string p = PathOf(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::ofstream out(p, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Closed before the test because buffered bytes may only reach the file here, and a full disk
    // shows up as a failed close.
    out.close();
    if (!out) return false;
    Changed();
    return true;
}

bool DataFolder::Delete(const std::string& name) {
    std::string p = PathOf(name);
    std::error_code ec;
    // A file that was not there also returns false, and the listener is not told, since nothing
    // changed.
    if (p.empty() || LeftAlone(name) || !fs::remove(p, ec)) return false;
    if (auto it = Files().find(name); it != Files().end()) it->second.writeFailing = false;  // nothing left to save
    Changed();
    return true;
}

bool DataFolder::Exists(const std::string& name) {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}
StoredRead Unusable(std::string problem) { return {StoredRead::Status::Unusable, "", std::move(problem)}; }
StoredRead CannotRead(int err) { return Unusable(std::string("cannot be read (") + std::strerror(err) + ")"); }
// A size of 0 means the file outgrew the limit during reading and gives "is larger"; a known size
// gives, say, "is 5000000 bytes, over the limit of 4194304 bytes".
StoredRead TooLarge(uint64_t size, size_t limit) {
    return {StoredRead::Status::TooLarge, "",
            (size > limit ? "is " + std::to_string(size) + " bytes" : std::string("is larger")) + ", over the limit of " +
                std::to_string(limit) + " bytes"};
}
// Uses lstat so that a dangling link counts as taken. Errors other than ENOENT count as taken too,
// so a slot that cannot be examined is not chosen.
bool LinkExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}
}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t limit) {
    FileRead out;
    auto failed = [&](int err) {
        out.status = FileRead::Status::Failed;
        out.error = err;
        return out;
    };
    auto notAFile = [&](mode_t mode) {
        out.status = FileRead::Status::NotAFile;
        out.kind = KindOf(mode);
        return out;
    };
    auto tooLarge = [&](uint64_t size) {
        out.status = FileRead::Status::TooLarge;
        out.size = size;
        out.text.clear();
        return out;
    };
    struct stat st {};
    // Only ENOENT leaves the default Missing. An error such as EACCES becomes Failed, so that a
    // file which may exist is not mistaken for an absent one.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? out : failed(errno);
    // Opening a FIFO would wait for a writer and a device may do anything: look first.
    if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);
    if (uint64_t(st.st_size) > limit) return tooLarge(uint64_t(st.st_size));
    // The path may have become a FIFO since the stat; O_NONBLOCK keeps open from waiting for a
    // writer, and the fstat below then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    // Closes the descriptor on each of the return paths below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);  // swapped meanwhile
    out.text.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(errno);
        }
        if (n == 0) break;
        // Checked before appending, so the text never holds more than limit bytes.
        if (out.text.size() + size_t(n) > limit) return tooLarge(0);  // it grew while we read
        out.text.append(buf, size_t(n));
    }
    out.status = FileRead::Status::Ok;
    return out;
}

StoredRead DataFolder::ReadStored(const std::string& name, size_t limit) {
    std::string p = PathOf(name);
    if (p.empty()) return Unusable("is not a name inside the data folder");
    // Uses find, so that reading a name adds no entry for it.
    if (auto it = Files().find(name); it != Files().end() && it->second.readFailure) return CannotRead(it->second.readFailure);
    FileRead r = ReadRegularFile(p, limit);
    switch (r.status) {
        case FileRead::Status::Ok: return {StoredRead::Status::Ok, std::move(r.text), ""};
        case FileRead::Status::Missing: return {};
        case FileRead::Status::NotAFile: return Unusable(std::string("is ") + r.kind + ", not a file");
        case FileRead::Status::TooLarge: return TooLarge(r.size, limit);
        case FileRead::Status::Failed: return CannotRead(r.error);
    }
    return {};
}

namespace {
// The slot a new damaged copy of `path` goes to, or "" when none can be made free.
std::string FreeAsideSlot(const std::string& path) {
    std::string first = path + ".corrupt";
    if (!LinkExists(first)) return first;
    auto later = [&](int i) { return first + "." + std::to_string(i); };
    for (int i = 1; i <= DataFolder::kLaterCopies; ++i)
        if (!LinkExists(later(i))) return later(i);
    // All taken: the oldest later copy makes room; the first one is never touched.
    ::unlink(later(1).c_str());
    // With four later copies, .2 moves to .1, .3 to .2 and .4 to .3, which frees .4. The order
    // must be ascending, or a copy would overwrite one not yet moved. These calls are not checked
    // one by one; the test of the last slot decides.
    for (int i = 2; i <= DataFolder::kLaterCopies; ++i) ::rename(later(i).c_str(), later(i - 1).c_str());
    std::string last = later(DataFolder::kLaterCopies);
    return LinkExists(last) ? "" : last;
}
std::string NameOf(const std::string& slot) { return fs::path(slot).filename().string(); }
}  // namespace

// Returns only the file name of the copy, without its folder: "sdk/ads.jsonl" gives
// "ads.jsonl.corrupt".
std::string DataFolder::SetAside(const std::string& name) {
    std::string p = PathOf(name);
    if (p.empty()) return {};
    std::string slot = FreeAsideSlot(p);
    if (slot.empty() || ::rename(p.c_str(), slot.c_str()) != 0) return {};
    Changed();
    return NameOf(slot);
}

std::string DataFolder::KeepCopy(const std::string& name) {
    std::string p = PathOf(name);
    if (p.empty()) return {};
    // Read without a size limit, so a file that ReadStored reports as TooLarge can still be
    // copied.
    StoredRead r = ReadStored(name, size_t(-1));
    if (r.status != StoredRead::Status::Ok) return {};
    // The same damage met again at the next start is already kept: no second copy of it.
    for (int i = 0; i <= kLaterCopies; ++i) {
        std::string kept = p + ".corrupt" + (i ? "." + std::to_string(i) : "");
        struct stat st {};
        // The type and size are compared first, so a kept copy is read only when it could match.
        // lstat makes a link fail the regular file test.
        if (::lstat(kept.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != r.text.size()) continue;
        if (ReadWholeFile(kept) == r.text) return NameOf(kept);
    }
    std::string slot = FreeAsideSlot(p);
    if (slot.empty() || !WriteFileAtomic(slot, r.text)) return {};
    Changed();
    return NameOf(slot);
}

// The reason doubles as the flag, so it must not be empty: LeftAlone and Write take an empty one
// as not left alone. ExitCode prints it after "it", so it should read like StoredRead's problem,
// as in "is a folder, not a file".
void DataFolder::LeaveAlone(const std::string& name, const std::string& why) { Files()[name].leftAloneWhy = why; }

bool DataFolder::LeftAlone(const std::string& name) {
    auto it = Files().find(name);
    return it != Files().end() && !it->second.leftAloneWhy.empty();
}

// Takes effect in ReadStored, and so in KeepCopy, but not in Read.
void DataFolder::FailReadsOf(const std::string& name, int err) { Files()[name].readFailure = err; }

std::vector<std::string> DataFolder::Unsaved() {
    std::vector<std::string> out;
    for (auto& [name, f] : Files())
        if (f.writeFailing || f.writeRefused) out.push_back(name);
    return out;
}

int DataFolder::ExitCode(int code) {
    std::string what;
    for (auto& [name, f] : Files()) {
        if (!f.writeFailing && !f.writeRefused) continue;
        if (!what.empty()) what += ", ";
        what += name + " (" + (f.leftAloneWhy.empty() ? f.writeError : "left untouched: it " + f.leftAloneWhy) + ")";
    }
    if (what.empty()) return code;
    Log::Error("Unsaved data: the latest changes to " + what + " are not on disk");
    // An exit code that already signals failure is kept: 0 becomes 1, while 3 stays 3.
    return code == 0 ? 1 : code;
}

namespace {
// The descriptor stays open on purpose, since closing it would release the flock.
struct HeldLock {
    int fd = -1;
    std::string root;
};
HeldLock& TheLock() {
    static HeldLock lock;
    return lock;
}
// Our own temporaries: ".NAME.json.XXXXXX", as WriteFileAtomic makes them.
bool IsOurTemporary(const std::string& leaf) {
    if (leaf.size() < 1 + 5 + 1 + 6 || leaf.front() != '.') return false;
    // For ".save.json.Ab12Cd", 17 characters long, dot is 10 and the middle part is "save.json".
    // The middle must be longer than ".json" alone.
    size_t dot = leaf.size() - 7;
    if (leaf[dot] != '.') return false;
    for (size_t i = dot + 1; i < leaf.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(leaf[i]))) return false;
    std::string middle = leaf.substr(1, dot - 1);
    return middle.size() > 5 && middle.compare(middle.size() - 5, 5, ".json") == 0;
}
}  // namespace

bool DataFolder::Lock(std::string* error) {
    HeldLock& held = TheLock();
    // A second open of the lock file would conflict with our own flock and look like another
    // process, so a lock already held on this root is answered here.
    if (held.fd >= 0 && held.root == RootRef()) return true;
    std::string p = PathOf(".lock");
    if (p.empty()) return false;
    int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + p + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (error) *error = "another marrowfen is already using the data folder " + RootRef();
            return false;
        }
        // A file system without locks (some network mounts) must not keep the player out.
        Log::Warning("cannot lock the data folder " + RootRef() + " (" + std::strerror(err) + "); running without the lock");
        // held stays as it was and the clean-up is skipped: without the lock, a temporary file may
        // belong to another process still writing.
        return true;
    }
    // The former root's lock is let go only once the new one is held, so a refused switch keeps
    // it.
    if (held.fd >= 0) ::close(held.fd);
    held = {fd, RootRef()};
    // Must come after the lock is taken, when no other process that honours it can be in the
    // middle of a write.
    RemoveStaleTemporaries();
    return true;
}

int DataFolder::RemoveStaleTemporaries() {
    if (RootRef().empty()) return 0;
    int removed = 0;
    std::error_code ec;
    // Covers the root folder itself, not its subfolders. An error while stepping ends the loop.
    for (auto it = fs::directory_iterator(RootRef(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string leaf = it->path().filename().string();
        std::error_code typeEc;
        // is_regular_file follows links, so links are ruled out separately. typeEc is kept apart
        // from ec so that one unreadable entry does not stop the scan.
        if (!IsOurTemporary(leaf) || !it->is_regular_file(typeEc) || it->is_symlink(typeEc)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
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
