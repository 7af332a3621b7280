#pragma once

namespace platform {

// The data folder lives in the page's memory file system, mounted over the browser's IndexedDB:
// what was stored is read back before the game starts, and the folder is copied out after each
// change that reached it and when the page is hidden.
class WebStorage {
public:
    // Mounts `dir` and loads what is stored there, then calls `ready`. When the store cannot be
    // read the game still runs, but nothing is copied out: the copy would wipe the progress
    // that could not be read.
    static void Mount(const char* dir, void (*ready)());
    // Each frame: starts a copy-out when something changed since the last one.
    static void Pump();
    // The page is being hidden or left: copy out now, whatever changed.
    static void SaveNow();
};

}  // namespace platform
