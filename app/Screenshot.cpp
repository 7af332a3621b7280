/*
 * Saves a picture by rendering the engine's present state once more through a separate SDL
 * renderer, so windowed and headless runs can both use it.
 */
#include "app/Run.h"
#include "engine/Engine.h"
#include "engine/core/Escape.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlScreenshot.h"

namespace app {

bool SaveScreenshot(const std::string& path) {
    platform::SdlFont font;
    std::string error;
    if (!font.Open(platform::SdlFont::kRegularPath, platform::SdlFont::kBoldPath, &error)) {
        eng::Log::Error(error);
        return false;
    }
    platform::SdlScreenshot shot(eng::Screen::width(), eng::Screen::height(), &font);
    if (!shot.ok()) {
        eng::Log::Error(shot.error());
        return false;
    }
    // Only draws: no time step runs here, so the picture shows the state the last frame left.
    eng::Engine::Render(shot.renderer());
    if (!shot.SavePng(path, &error)) {
        eng::Log::Error(error);
        return false;
    }
    eng::Log::Info("Screenshot written to " + eng::QuoteForLine(path));
    return true;
}

}  // namespace app
