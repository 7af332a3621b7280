/*
 * Vets a link with IsAllowed, then starts xdg-open on it without waiting for it to finish.
 */
#include "platform/sdl/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace platform {

bool DesktopUrlOpener::IsAllowed(const std::string& url) {
    if (url.size() > 4096) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (url.rfind(scheme, 0) == 0) return url.size() > std::char_traits<char>::length(scheme);
    return false;
}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        eng::Log::Warning("Refused to open a link that is not a web or mail address");
        return false;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Zero means only that the helper was started, so a true result does not say that the page
    // opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        eng::Log::Warning("Cannot open the link: xdg-open is not available");
        return false;
    }
    // Reaped on the side so the frame never waits for the browser to start.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
