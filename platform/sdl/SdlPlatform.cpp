/*
 * Gives the engine the desktop's links, network check, clipboard and real clock while the object
 * lives; the services point at its own link opener, so the destructor swaps them for empty ones
 * before that member goes.
 */
#include "platform/sdl/SdlPlatform.h"

#include "engine/core/Clock.h"
#include "platform/SystemNetwork.h"

#include <SDL.h>

namespace platform {

SdlPlatform::SdlPlatform() {
    eng::PlatformServices s;
    s.urlOpener = &urls_;
    const char* name = SDL_GetPlatform();
    // SDL's own name for the system, with Linux as the fallback.
    s.device.platform = name ? name : eng::PlatformName::Linux;
    s.device.operatingSystem = s.device.platform;
    s.device.deviceModel = "desktop";
    s.networkReachable = SystemNetworkReachable;  // a route table is read; nothing is sent
    s.copyText = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
    eng::Platform::Set(std::move(s));
    eng::Clock::UseSystem(true);  // the player's own dates
}

SdlPlatform::~SdlPlatform() {
    eng::Platform::Set({});
    eng::Clock::UseSystem(false);
}

}  // namespace platform
