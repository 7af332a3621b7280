#pragma once
#include "platform/XdgUrlOpener.h"

namespace platform {

// Wires the desktop's services into the engine (links, quitting, device facts) while alive.
class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

private:
    XdgUrlOpener urls_;
};

}  // namespace platform
