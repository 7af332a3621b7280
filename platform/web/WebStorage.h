#pragma once

namespace platform {

// The data folder lives in the page's memory file system, kept in the browser's IndexedDB
// (WebStorage.js): what was stored is read back before the game starts, entry by entry (a
// damaged one is kept aside as NAME.corrupt, the rest is read); the stored files are copied out
// after each change that reached them, the stand-ins' records at most every 30 s, and both
// when the page is hidden.
class WebStorage {
public:
    // Mounts `dir` and loads what is stored there, then calls `ready`. When the store cannot be
    // read the game still runs, but nothing is copied out: the copy would wipe the progress
    // that could not be read.
    static void Mount(const char* dir, void (*ready)());
    // Each frame: starts a copy-out when a stored file changed since the last one, or the
    // records did and their interval is over.
    static void Pump();
    // The page is being hidden or left: copy out now, whatever changed.
    static void SaveNow();
};

}  // namespace platform
