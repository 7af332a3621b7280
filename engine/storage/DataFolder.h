#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"  // ValidUtf8 for what goes into stored files

namespace eng {

// Writes a whole file so that a crash leaves the old or the new content, never a mix:
// temporary file in the same folder, flush and fsync, rename over the target, fsync the folder.
// A FIFO, a device or a folder in the file's place is refused ("it is a FIFO, not a file"),
// never opened.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr);
// Throwaway folders (tool runs in a temporary folder) may skip the fsyncs: the rename still
// keeps a crash from tearing a file, only power loss could lose the last write.
void SetSyncedWrites(bool synced);
std::optional<std::string> ReadWholeFile(const std::string& path);
// A file to write from the start, piece by piece (a recording): a descriptor, or -1 with the
// reason. Only a regular file (or a new one) is opened: a FIFO in its place would block, a
// device would swallow what is written ("it is a FIFO, not a file").
int OpenOutputFile(const std::string& path, std::string* error = nullptr);

// A whole regular file read without ever blocking: a folder, a FIFO or a device is refused by
// its type before it is opened, and again on what was opened (the name may have been swapped).
struct FileRead {
    enum class Status { Ok, Missing, NotAFile, TooLarge, Failed };
    Status status = Status::Missing;
    std::string text;       // Ok
    const char* kind = "";  // NotAFile: "a folder", "a FIFO", "a device", ...
    uint64_t size = 0;      // TooLarge: the size seen, 0 when it grew while being read
    int error = 0;          // Failed: the errno
};
FileRead ReadRegularFile(const std::string& path, size_t limit);

// What reading one of the stored files found.
struct StoredRead {
    enum class Status {
        Ok,        // `text` holds the content
        Missing,   // no such file: start from defaults
        TooLarge,  // a regular file over the size limit: treat it as damaged
        Unusable,  // exists but cannot be read as a file (unreadable, a folder, a FIFO, a device)
    };
    Status status = Status::Missing;
    std::string text;
    std::string problem;  // for TooLarge and Unusable, e.g. "is a folder, not a file"
};


// The game's persistent folder. Names are plain relative paths inside it ("save.json",
// "sdk/ads.jsonl"); anything that could leave the folder is refused. Symbolic links inside it
// are never followed, neither to read nor to write: a linked file or folder is refused with
// its reason, as a file that cannot be read is (the folder itself may be a link).
class DataFolder {
public:
    // Creates it. A different root forgets what was learnt about the previous one (refused
    // files, failed writes).
    static bool SetRoot(const std::string& dir, std::string* error = nullptr);
    static const std::string& Root();
    static bool IsSafeName(const std::string& name);
    static std::string PathOf(const std::string& name);  // empty when the name is unsafe
    static std::optional<std::string> Read(const std::string& name);
    // Atomic. A failing write logs once, then at most once a minute with a count, so a full disk
    // cannot flood the log; callers keep retrying.
    static bool Write(const std::string& name, const std::string& data);
    // For records: the line and its newline in one write, the file checked to be a regular one
    // before it is opened (never blocks on a FIFO); a failed write is cut back so no torn line
    // stays. A file that would pass kRecordLimit moves to NAME.1 (replacing the older one) and
    // a new one begins. Failures are logged like failing writes but are not unsaved data.
    static constexpr size_t kRecordLimit = size_t(1) << 20;
    static bool Append(const std::string& name, const std::string& line);
    // The same into the data folder `root` (Root() when it was taken): for a worker thread that
    // must not read the root while the main thread may set another.
    static bool AppendIn(const std::string& root, const std::string& name, const std::string& line);
    static bool Delete(const std::string& name);
    static bool Exists(const std::string& name);

    // The player's own files: the type is checked before opening (a FIFO must never block us)
    // and nothing over `limit` bytes is read into memory.
    static constexpr size_t kStoredFileLimit = size_t(4) << 20;
    static StoredRead ReadStored(const std::string& name, size_t limit = kStoredFileLimit);

    // Damaged files are kept aside, never replaced: NAME.corrupt holds the first damaged copy
    // for good; later ones go to NAME.corrupt.1 .. NAME.corrupt.kLaterCopies, the oldest of
    // those making room when all are taken. Return the copy's name, or "" when nothing could be
    // kept (the caller must then leave the file alone).
    static constexpr int kLaterCopies = 4;
    static std::string SetAside(const std::string& name);  // moves the file
    // Copies it, the file stays in use; a copy with the same content already kept is reused.
    static std::string KeepCopy(const std::string& name);

    // A file that exists but could not be read must never be overwritten: writes to it (and
    // deleting it) are refused for the rest of the run.
    static void LeaveAlone(const std::string& name, const std::string& why);
    static bool LeftAlone(const std::string& name);

    // Files whose latest content is not on disk: the last write failed, or one was refused.
    static std::vector<std::string> Unsaved();
    // The process exit code after a run: 1 (and one line saying what) when data is unsaved.
    static int ExitCode(int code);

    // One process per folder: an advisory lock on ".lock", held until the process ends. Once
    // held, temporary files a killed run left behind are removed. False, with the reason, when
    // another process holds it. A ".lock" that is no regular file (a link, a folder, a FIFO)
    // can be held by no one: it is replaced, with a warning.
    static bool Lock(std::string* error = nullptr);
    static int RemoveStaleTemporaries();  // the number removed

    // Reads of this name fail with `err` (0 clears): stands in for a file the process may not
    // read, which cannot be made while running as root.
    static void FailReadsOf(const std::string& name, int err);
    // Writes and appends of this name fail with `err` (0 clears): stands in for a full disk.
    static void FailWritesOf(const std::string& name, int err);

    static std::string DefaultRoot();  // $XDG_DATA_HOME/marrowfen or ~/.local/share/marrowfen

    // Told after each change that reached the folder (a write, an append, a delete, a file set
    // aside), from whichever thread made it: a back end whose folder lives in memory (the
    // browser's) copies it out to lasting storage then, records less often than stored files.
    // Null stops it.
    enum class Change { Stored, Record };
    using ChangeListener = void (*)(Change);
    static void SetChangeListener(ChangeListener listener);
};

}  // namespace eng
