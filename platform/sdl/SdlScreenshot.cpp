#include "platform/sdl/SdlScreenshot.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

SdlScreenshot::SdlScreenshot(int width, int height, SdlFont* font) {
    if (width <= 0 || height <= 0) {
        error_ = "empty picture size";
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        error_ = std::string("cannot draw off screen: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, font, false);
    renderer_->SetStillPictures(true);
}

SdlScreenshot::~SdlScreenshot() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlScreenshot::SavePng(const std::string& path, std::string* error) {
    if (!ok()) {
        if (error) *error = error_;
        return false;
    }
    // The picture is opaque; a cleared alpha channel would make viewers show it see-through.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_Surface* opaque = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 24, SDL_PIXELFORMAT_RGB24);
    bool saved = opaque && SDL_BlitSurface(surface_, nullptr, opaque, nullptr) == 0 && IMG_SavePNG(opaque, path.c_str()) == 0;
    if (!saved && error) *error = "cannot write " + path + ": " + SDL_GetError();
    if (opaque) SDL_FreeSurface(opaque);
    return saved;
}

}  // namespace platform
