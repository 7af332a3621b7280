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

}  // namespace

bool WebUrlOpener::Open(const std::string& url) { return web_open_url(url.c_str()) != 0; }

WebPlatform::WebPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls_;
    s.networkReachable = [] { return web_online() != 0; };  // no sockets from a page
    s.vibrate = [] { web_vibrate(); };
    s.device.platform = eng::PlatformName::Web;
    s.device.operatingSystem = "Browser";
    s.device.deviceModel = "browser";
    eng::Platform::Set(std::move(s));
    eng::Clock::UseSystem(true);  // the player's own dates
}

WebPlatform::~WebPlatform() {
    eng::Platform::Set({});
    eng::Clock::UseSystem(false);
}

}  // namespace platform
