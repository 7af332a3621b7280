#pragma once
#include <memory>
#include <string>

#include "platform/sdl/SdlRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class SdlFont;

// A picture of a frame: SDL's software renderer draws on a plain surface, so it needs no
// window and no display, and the result is saved as PNG.
class SdlScreenshot {
public:
    SdlScreenshot(int width, int height, SdlFont* font);
    ~SdlScreenshot();
    SdlScreenshot(const SdlScreenshot&) = delete;
    SdlScreenshot& operator=(const SdlScreenshot&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    eng::Renderer& renderer() { return *renderer_; }
    SDL_Surface* surface() const { return surface_; }
    // The picture as PNG bytes; false with the reason.
    bool EncodePng(std::string& png, std::string* error);
    // Written atomically (WriteFileAtomic); false with the reason when it is not on disk whole.
    bool SavePng(const std::string& path, std::string* error);

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::string error_;
};

}  // namespace platform
