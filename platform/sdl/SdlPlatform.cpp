#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

namespace platform {

SdlPlatform::SdlPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls_;
    const char* name = SDL_GetPlatform();
    s.device.platform = name ? name : "Linux";
    s.device.operatingSystem = s.device.platform;
    s.device.deviceModel = "desktop";
    eng::Platform::Set(std::move(s));
}

SdlPlatform::~SdlPlatform() { eng::Platform::Set({}); }

}  // namespace platform
