#pragma once
#include <string>

#include "engine/platform/Platform.h"

namespace platform {

// Opens web and mail links with the desktop's handler (`xdg-open URL`), started directly
// with an argument vector, never through a shell. Anything but an http:, https: or mailto:
// link, or a link holding control characters, is refused and logged.
class XdgUrlOpener : public eng::UrlOpener {
public:
    bool Open(const std::string& url) override;

    // Why the URL may not be opened, or empty when it may.
    static std::string RefusalReason(const std::string& url);

    std::string program = "xdg-open";
};

}  // namespace platform
