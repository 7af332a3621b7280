/*
 * Checks a link, then starts the helper program on it as a child process. Open asks RefusalReason
 * first and spawns only when that returns an empty reason. A detached thread then waits for the
 * child, so the caller gets its answer at once.
 */
#include "platform/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace platform {

namespace {
constexpr size_t kMaxUrlLength = 8192;

// Only `s` is lowered, so the prefix must be given in lower case: "HTTPS:" matches "https:".
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

std::string XdgUrlOpener::RefusalReason(const std::string& url) {
    if (url.empty()) return "empty";
    if (url.size() > kMaxUrlLength) return "too long";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "control character";
    if (!StartsWithNoCase(url, "http:") && !StartsWithNoCase(url, "https:") && !StartsWithNoCase(url, "mailto:"))
        return "scheme not allowed";
    return {};
}

bool XdgUrlOpener::Open(const std::string& url) {
    // The URL itself is not logged: mail links carry the player's text.
    if (std::string reason = RefusalReason(url); !reason.empty()) {
        eng::Log::Warning("XdgUrlOpener: refused a link (" + reason + ")");
        return false;
    }
    // Local copies, because argv needs writable char pointers.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself, which is why rc and not
    // errno goes to strerror.
    int rc = ::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        eng::Log::Error("XdgUrlOpener: cannot start " + prog + ": " + std::strerror(rc));
        return false;
    }
    // Reap the helper without holding up the frame; a browser launch can take a while.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so it is retried; an unreaped child would stay a
        // zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
