#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

// Screen facts as the platform reports them (pixels, y down from the top-left corner).
struct Screen {
    static int width() { return w_; }
    static int height() { return h_; }
    static float dpi() { return dpi_; }
    static Rect safeArea() { return safe_.w > 0 ? safe_ : Rect{0, 0, float(w_), float(h_)}; }
    static void Set(int w, int h, float dpi = 160, Rect safe = {}) {
        w_ = w;
        h_ = h;
        dpi_ = dpi;
        safe_ = safe;
    }

private:
    static inline int w_ = 450, h_ = 800;
    static inline float dpi_ = 160;
    static inline Rect safe_{};
};

// Opens a URL outside the game (browser, mail client). Returns false when refused or failed.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// The version this program was built as ("0.1.0").
std::string BuildVersion();

// The names DeviceInfo::platform takes, as the back ends report them; code that asks which
// platform it runs on compares with these.
namespace PlatformName {
inline constexpr const char* Android = "Android";
inline constexpr const char* IOS = "iOS";
inline constexpr const char* Web = "WebGL";  // the browser build
inline constexpr const char* Linux = "Linux";
inline constexpr const char* Headless = "Headless";
}  // namespace PlatformName

struct DeviceInfo {
    std::string productName = "Marrowfen";
    std::string version = BuildVersion();
    std::string platform = PlatformName::Linux;
    std::string deviceModel = "desktop";
    std::string operatingSystem = "Linux";
    std::string uniqueId = "0";
    std::string systemLanguage = "English";
    // How the version line names the platform to the player, where `platform` (which analytics
    // and the store links read) would mislead; empty: `platform` itself.
    std::string platformLabel;
    bool developmentBuild =
#ifdef MARROWFEN_DEV_BUILD
        true;
#else
        false;
#endif
    bool editor = false;
    bool internetReachable = false;
    // The app can close itself; a browser page cannot close its tab.
    bool canQuit = true;
};

// The services a back end hands to the engine. Anything left empty is a silent no-op.
struct PlatformServices {
    UrlOpener* urlOpener = nullptr;
    std::function<std::optional<std::string>(const std::string&)> readSystemSetting;
    std::function<void()> vibrate;
    std::function<void()> quit;
    // A back end that knows whether the network is there (a browser does) answers here; without
    // it a window probes for itself.
    std::function<bool()> networkReachable;
    // Puts text on the system's clipboard; false when it could not.
    std::function<bool(const std::string& text)> copyText;
    // Hands a file to the player as a download (a browser page, whose files live in the
    // browser's storage); empty where the file is simply in the data folder.
    std::function<bool(const std::string& name, const std::string& content)> offerDownload;
    DeviceInfo device;
};

class Platform {
public:
    static void Set(PlatformServices s) { services() = std::move(s); }
    static PlatformServices& services() {
        static PlatformServices s;
        return s;
    }
    static const DeviceInfo& device() { return services().device; }
    static bool OpenURL(const std::string& url) {
        auto* o = services().urlOpener;
        return o ? o->Open(url) : false;
    }
    static bool CopyText(const std::string& text) {
        auto& f = services().copyText;
        return f ? f(text) : false;
    }
    static bool canOfferDownload() { return static_cast<bool>(services().offerDownload); }
    static bool OfferDownload(const std::string& name, const std::string& content) {
        auto& f = services().offerDownload;
        return f ? f(name, content) : false;
    }
    static void Vibrate() {
        if (services().vibrate) services().vibrate();
    }
    static void Quit() {
        quitRequested_ = true;
        if (services().quit) services().quit();
    }
    static bool quitRequested() { return quitRequested_; }
    // A back end without worker threads (a browser page, whose threads would need a specially
    // served page) says so before anything starts; services then do their slow work in place,
    // on the main thread. Lasts for the process, whatever services are set later.
    static void SetWorkerThreads(bool available) { workerThreads_ = available; }
    static bool workerThreads() { return workerThreads_; }
    static void ClearQuit() { quitRequested_ = false; }
    // The command line's answers (--system-setting) come first, on every back end.
    static void SetSystemSettings(std::map<std::string, std::string> settings) { settings_() = std::move(settings); }
    static std::optional<std::string> ReadSystemSetting(const std::string& key) {
        auto it = settings_().find(key);
        if (it != settings_().end()) return it->second;
        auto& f = services().readSystemSetting;
        return f ? f(key) : std::nullopt;
    }

private:
    static inline bool quitRequested_ = false;
    static inline bool workerThreads_ = true;
    static std::map<std::string, std::string>& settings_() {
        static std::map<std::string, std::string> s;
        return s;
    }
};

}  // namespace eng
