#include "platform/sdl/SdlScreenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Escape.h"
#include "engine/storage/DataFolder.h"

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
    // Undone in reverse: the SdlRenderer uses sdlRenderer_, which draws into surface_.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

namespace {
// An SDL stream into a string: the picture is made whole in memory first.
struct Buffer {
    std::string bytes;
    size_t at = 0;
};
Sint64 BufferSize(SDL_RWops* rw) { return Sint64(static_cast<Buffer*>(rw->hidden.unknown.data1)->bytes.size()); }
Sint64 BufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(b->at) : Sint64(b->bytes.size());
    if (base + offset < 0) return -1;
    b->at = size_t(base + offset);
    return Sint64(b->at);
}
size_t BufferRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t BufferWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    if (b->at + n > b->bytes.size()) b->bytes.resize(b->at + n);
    b->bytes.replace(b->at, n, static_cast<const char*>(data), n);
    b->at += n;
    return count;
}
int BufferClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool SdlScreenshot::EncodePng(std::string& png, std::string* error) {
    if (!ok()) {
        if (error) *error = error_;
        return false;
    }
    // The picture is opaque; a cleared alpha channel would make viewers show it see-through.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_Surface* opaque = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 24, SDL_PIXELFORMAT_RGB24);
    Buffer buffer;
    SDL_RWops* rw = SDL_AllocRW();
    bool encoded = false;
    if (rw) {
        rw->size = BufferSize;
        rw->seek = BufferSeek;
        rw->read = BufferRead;
        rw->write = BufferWrite;
        rw->close = BufferClose;
        rw->hidden.unknown.data1 = &buffer;
        encoded = opaque && SDL_BlitSurface(surface_, nullptr, opaque, nullptr) == 0 && IMG_SavePNG_RW(opaque, rw, 1) == 0 &&
                  !buffer.bytes.empty();
    }
    if (!encoded && error) *error = std::string("cannot make the picture: ") + SDL_GetError();
    if (opaque) SDL_FreeSurface(opaque);
    if (encoded) png = std::move(buffer.bytes);
    return encoded;
}

bool SdlScreenshot::SavePng(const std::string& path, std::string* error) {
    std::string png, why;
    if (!EncodePng(png, error)) return false;
    // Whole or not at all: a full disk leaves the old picture (or none), never a cut one, and
    // a FIFO or a device in its place is refused rather than waited on.
    if (eng::WriteFileAtomic(path, png, &why)) return true;
    if (error) *error = "cannot write " + eng::QuoteForLine(path) + ": " + why;
    return false;
}

}  // namespace platform
