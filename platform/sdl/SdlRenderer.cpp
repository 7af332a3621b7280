#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(eng::Clamp01(v) * 255.0f + 0.5f); }

int WrapAlign(eng::TextAlign a) {
    switch (a) {
        case eng::TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case eng::TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case eng::TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlFont* font, bool present)
    : renderer_(renderer), present_(present), text_(renderer, font) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [uid, u] : uploads_) SDL_DestroyTexture(u.texture);
}

void SdlRenderer::BeginFrame(int width, int height, eng::Color clear) {
    // Draw items are in screen pixels; should the output lag a resize, stretch rather than crop.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (width > 0 && height > 0 && ow > 0 && oh > 0)
        SDL_RenderSetScale(renderer_, float(ow) / float(width), float(oh) / float(height));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear.r), Byte(clear.g), Byte(clear.b), 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Draw(const eng::DrawItem& item) {
    if (item.kind == eng::DrawItem::Kind::Text)
        DrawText(item);
    else
        DrawQuad(item);
}

void SdlRenderer::EndFrame() {
    if (present_) SDL_RenderPresent(renderer_);
    ++frame_;
    if (frame_ % 60 == 0) {
        for (auto it = uploads_.begin(); it != uploads_.end();) {
            if (frame_ - it->second.lastUsed > kUnusedFramesBeforeDrop) {
                SDL_DestroyTexture(it->second.texture);
                it = uploads_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

SDL_Texture* SdlRenderer::TextureFor(const eng::Texture& t) {
    if (t.width() <= 0 || t.height() <= 0) return nullptr;
    Upload& u = uploads_[t.uid()];
    u.lastUsed = frame_;
    if (u.texture && u.version == t.version()) return u.texture;
    if (u.texture && (u.w != t.width() || u.h != t.height())) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        // Engine pixels are bytes in R, G, B, A order, straight (not premultiplied) alpha.
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (!u.texture) {
            uploads_.erase(t.uid());
            return nullptr;
        }
        u.w = t.width();
        u.h = t.height();
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(u.texture, nullptr, t.pixels().data(), t.width() * 4);
    u.version = t.version();
    return u.texture;
}

void SdlRenderer::DrawQuad(const eng::DrawItem& item) {
    float fill = eng::Clamp01(item.fill);
    if (fill <= 0 || item.dst.w <= 0 || item.dst.h <= 0) return;
    SDL_FRect dst{item.dst.x, item.dst.y, item.dst.w * fill, item.dst.h};
    Uint8 r = Byte(item.color.r), g = Byte(item.color.g), b = Byte(item.color.b), a = Byte(item.color.a);
    if (a == 0) return;
    SDL_Texture* tex = item.texture ? TextureFor(*item.texture) : nullptr;
    if (!tex && !item.texture && item.rotation == 0) {
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    if (!tex) {
        // A rotated solid quad: a white pixel stretched and tinted turns like any texture.
        static const eng::Texture kWhite = [] {
            eng::Texture t(1, 1);
            t.SetPixel(0, 0, {1, 1, 1, 1});
            return t;
        }();
        tex = TextureFor(kWhite);
        if (!tex) return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, std::max(1, int(std::lround(tw * fill))), th};
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    if (item.rotation == 0) {
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    } else {
        // The pivot is the centre of the whole quad, not of its filled part.
        SDL_FPoint centre{item.dst.w / 2, item.dst.h / 2};
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, -item.rotation, &centre, SDL_FLIP_NONE);
    }
}

void SdlRenderer::DrawText(const eng::DrawItem& item) {
    Uint8 a = Byte(item.color.a);
    if (a == 0 || item.text.empty()) return;
    int size = int(std::lround(item.fontSize));
    if (size < 1) return;
    SdlText::Entry e = text_.Get(item.text, size, item.bold, WrapAlign(item.align));
    if (!e.texture) return;
    float x = item.dst.x;
    if (item.align == eng::TextAlign::Center)
        x += (item.dst.w - e.w) / 2;
    else if (item.align == eng::TextAlign::Right)
        x += item.dst.w - e.w;
    float y = item.dst.y + (item.dst.h - e.h) / 2;
    // Whole pixels keep glyph edges crisp.
    SDL_FRect dst{std::round(x), std::round(y), float(e.w), float(e.h)};
    SDL_SetTextureColorMod(e.texture, Byte(item.color.r), Byte(item.color.g), Byte(item.color.b));
    SDL_SetTextureAlphaMod(e.texture, a);
    if (item.rotation == 0)
        SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, -item.rotation, nullptr, SDL_FLIP_NONE);
}

}  // namespace platform
