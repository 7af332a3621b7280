#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include "engine/core/Clock.h"

namespace platform {
namespace {

// Only web links leave the page; anything else (javascript:, data:) is refused.
EM_JS(int, web_open_url, (const char* url), {
    var u = UTF8ToString(url);
    var l = u.toLowerCase();
    if (l.indexOf("https:") != 0 && l.indexOf("http:") != 0 && l.indexOf("mailto:") != 0) return 0;
    var w = window.open(u, "_blank", "noopener");
    return w === null ? 0 : 1;
});

EM_JS(int, web_online, (), { return navigator.onLine ? 1 : 0; });

// The game's vibration: a phone's own, and a rumble on every pad that can.
EM_JS(void, web_vibrate, (), {
    if (navigator.vibrate) navigator.vibrate(300);
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
        var a = pads[i] && pads[i].vibrationActuator;
        if (a && a.playEffect)
            a.playEffect("dual-rumble", { duration: 400, strongMagnitude: 1.0, weakMagnitude: 0.5 }).catch(function () {});
    }
});

EM_JS(int, web_copy_text, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function (e) { console.warn("Copy refused: " + e.message); });
    return 1;
});

// A file handed to the player: the browser saves it where downloads go.
EM_JS(int, web_offer_download, (const char* name, const char* content), {
    var blob = new Blob([UTF8ToString(content)], { type: "application/x-ndjson" });
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
    Module.lastDownload = a.download;
    return 1;
});

}  // namespace

bool WebUrlOpener::Open(const std::string& url) { return web_open_url(url.c_str()) != 0; }

WebPlatform::WebPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls_;
    s.networkReachable = [] { return web_online() != 0; };  // no sockets from a page
    s.vibrate = [] { web_vibrate(); };
    s.copyText = [](const std::string& text) { return web_copy_text(text.c_str()) != 0; };
    s.offerDownload = [](const std::string& name, const std::string& content) {
        return web_offer_download(name.c_str(), content.c_str()) != 0;
    };
    s.device.platform = eng::PlatformName::Web;
    s.device.operatingSystem = "Browser";
    s.device.deviceModel = "browser";
    s.device.canQuit = false;
    s.device.platformLabel = "Browser (Canvas 2D)";  // the page draws with the canvas, not WebGL
    eng::Platform::Set(std::move(s));
    eng::Clock::UseSystem(true);  // the player's own dates
}

WebPlatform::~WebPlatform() {
    eng::Platform::Set({});
    eng::Clock::UseSystem(false);
}

}  // namespace platform
