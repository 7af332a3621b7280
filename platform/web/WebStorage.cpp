#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

// WebStorage.js: the folder in memory, read from and copied out to IndexedDB.
extern "C" void web_storage_mount(const char* dir);
extern "C" void web_storage_save(int everything);

namespace platform {
namespace {

// The stand-ins' records are copied out this often at most (and whenever the page is hidden):
// each copy stores a record file whole.
constexpr double kRecordCopyInterval = 30.0;

void (*gReady)() = nullptr;
bool gLasting = false;
double gRecordsCopiedAt = 0;
// Set from any thread (the service stand-ins append their records on workers); read on the
// page's main thread, where the file system and IndexedDB live.
std::atomic<bool> gStoredDirty{false}, gRecordsDirty{false};

void Changed(eng::DataFolder::Change what) {
    if (what == eng::DataFolder::Change::Record) gRecordsDirty.store(true);
    else gStoredDirty.store(true);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_storage_loaded(int ok) {
    gLasting = ok != 0;
    gRecordsCopiedAt = emscripten_get_now() / 1000.0;
    if (gLasting) eng::DataFolder::SetChangeListener(&Changed);
    else eng::Log::Warning("Progress is kept only while this page is open");
    if (gReady) gReady();
}

void WebStorage::Mount(const char* dir, void (*ready)()) {
    gReady = ready;
    web_storage_mount(dir);
}

void WebStorage::Pump() {
    if (!gLasting) return;
    double now = emscripten_get_now() / 1000.0;
    bool records = gRecordsDirty.load() && now - gRecordsCopiedAt >= kRecordCopyInterval;
    if (records) {
        gRecordsDirty.store(false);
        gStoredDirty.store(false);
        gRecordsCopiedAt = now;
        web_storage_save(1);
    } else if (gStoredDirty.exchange(false)) {
        web_storage_save(0);
    }
}

void WebStorage::SaveNow() {
    if (!gLasting) return;
    gStoredDirty.store(false);
    gRecordsDirty.store(false);
    gRecordsCopiedAt = emscripten_get_now() / 1000.0;
    web_storage_save(1);
}

}  // namespace platform
