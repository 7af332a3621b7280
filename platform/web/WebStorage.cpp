#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace platform {
namespace {

void (*gReady)() = nullptr;
bool gLasting = false;
// Set from any thread (the service stand-ins append their records on workers); read on the
// page's main thread, where the file system and IndexedDB live.
std::atomic<bool> gDirty{false};

void MarkDirty(eng::DataFolder::Change) { gDirty.store(true); }

EM_JS(void, web_storage_mount, (const char* dir), {
    var d = UTF8ToString(dir);
    try {
        if (!FS.analyzePath(d).exists) FS.mkdir(d);
        FS.mount(IDBFS, {}, d);
    } catch (e) {
        console.warn("Stored progress is not available in this browser: " + e);
        _marrowfen_storage_loaded(0);
        return;
    }
    FS.syncfs(true, function (err) {
        if (err) console.warn("Stored progress could not be read: " + err);
        _marrowfen_storage_loaded(err ? 0 : 1);
    });
});

// One copy-out at a time; a change during one is copied by another right after it.
EM_JS(void, web_storage_save, (), {
    var s = (Module.storage = Module.storage || {});
    if (!s.run) s.run = function () {
        if (s.busy) { s.again = true; return; }
        s.busy = true;
        FS.syncfs(false, function (err) {
            s.busy = false;
            if (err && !s.failed) console.warn("Progress could not be stored: " + err + " (tried again at the next change)");
            s.failed = !!err;
            if (s.again) { s.again = false; s.run(); }
        });
    };
    s.run();
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_storage_loaded(int ok) {
    gLasting = ok != 0;
    if (gLasting) eng::DataFolder::SetChangeListener(&MarkDirty);
    else eng::Log::Warning("Progress is kept only while this page is open");
    if (gReady) gReady();
}

void WebStorage::Mount(const char* dir, void (*ready)()) {
    gReady = ready;
    web_storage_mount(dir);
}

void WebStorage::Pump() {
    if (gLasting && gDirty.exchange(false)) web_storage_save();
}

void WebStorage::SaveNow() {
    if (!gLasting) return;
    gDirty.store(false);
    web_storage_save();
}

}  // namespace platform
