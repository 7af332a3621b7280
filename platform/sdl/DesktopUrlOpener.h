#pragma once
#include <string>

#include "engine/platform/Platform.h"

namespace platform {

// Hands web and mail links to the desktop's opener (xdg-open) as an argument vector, never
// through a shell. Anything but http, https and mailto links is refused.
class DesktopUrlOpener : public eng::UrlOpener {
public:
    bool Open(const std::string& url) override;
    static bool IsAllowed(const std::string& url);
};

}  // namespace platform
