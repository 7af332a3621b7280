#pragma once
#include "platform/sdl/DesktopUrlOpener.h"

namespace platform {

// Wires the desktop's services into the engine (links, quitting, device facts) while alive.
class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

private:
    DesktopUrlOpener urls_;
};

}  // namespace platform
