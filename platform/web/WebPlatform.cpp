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

}  // namespace

bool WebUrlOpener::Open(const std::string& url) { return web_open_url(url.c_str()) != 0; }

WebPlatform::WebPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls_;
    s.networkReachable = [] { return web_online() != 0; };  // no sockets from a page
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
