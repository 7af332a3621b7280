/*
 * Records the draw items of a frame and, at its end, draws them only if something differs from the
 * last frame drawn. Replay then walks the list in order and sends each item to the text, gradient,
 * shape or quad path. Textures are cached and stamped with the frame that last used them; a sweep
 * every 60 frames drops the idle ones. On SDL's software renderer, unrotated pictures and shapes
 * get copies made at their exact size, while other renderers stretch textures and draw shapes as
 * triangles. The caches belong to this object and their textures to the SDL renderer, which must
 * therefore outlive it.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/TextMetrics.h"
#include "platform/sdl/SdlFont.h"

namespace platform {
namespace {
// Adding a half before the cut rounds to the nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes
// 255.5, cut to 255.
Uint8 Byte(float v) { return static_cast<Uint8>(eng::Clamp01(v) * 255.0f + 0.5f); }

int WrapAlign(eng::TextAlign a) {
    switch (a) {
        case eng::TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case eng::TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case eng::TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Largest side of an exact-size copy. It also keeps both sides within 16 bits, which ScaledFor
// needs to pack them into one key word.
constexpr int kMaxScaledSide = 2048;
constexpr size_t kMaxScaledCopies = 512;

// One source pixel's share in a destination pixel; the shares of a destination pixel add up to 1.
struct Tap {
    int index;
    float weight;
};

// Resampling weights along one axis: an area average when shrinking (no lost rows of
// pixels), a linear blend of the two nearest when growing.
std::vector<std::vector<Tap>> Weights(int src, int dst) {
    std::vector<std::vector<Tap>> out(static_cast<size_t>(dst));
    const float scale = float(src) / float(dst);
    for (int i = 0; i < dst; ++i) {
        auto& taps = out[size_t(i)];
        if (scale >= 1) {
            // Destination pixel i covers source span a to b, and each source pixel counts by its
            // overlap. From 3 to 2 pixels the scale is 1.5: pixel 0 covers 0 to 1.5 and takes
            // 1/1.5 = 0.67 of source 0 and 0.5/1.5 = 0.33 of source 1.
            float a = float(i) * scale, b = a + scale;
            for (int j = int(std::floor(a)); j < src && float(j) < b; ++j) {
                float w = std::min(b, float(j + 1)) - std::max(a, float(j));
                if (w > 0) taps.push_back({j, w / scale});
            }
        } else {
            // Pixel centres are lined up, hence the halves. From 2 to 4 pixels, pixel 1 lands at
            // 1.5 * 0.5 - 0.5 = 0.25 and takes 0.75 of source 0 and 0.25 of source 1. Pixel 0
            // lands at -0.25, where the clamp makes both taps source 0.
            float c = (float(i) + 0.5f) * scale - 0.5f;
            int j = int(std::floor(c));
            float f = c - float(j);
            taps.push_back({std::clamp(j, 0, src - 1), 1 - f});
            taps.push_back({std::clamp(j + 1, 0, src - 1), f});
        }
    }
    return out;
}

// RGBA bytes (straight alpha) to `w` x `h` ARGB8888 words. Colours are weighted by alpha so
// transparent pixels do not darken the edges.
std::vector<Uint32> Resample(const eng::Texture& t, int w, int h, uint32_t tint) {
    const float tr = float(tint >> 16 & 0xff) / 255.0f, tg = float(tint >> 8 & 0xff) / 255.0f, tb = float(tint & 0xff) / 255.0f;
    const int sw = t.width(), sh = t.height();
    const auto& px = t.pixels();
    auto wx = Weights(sw, w), wy = Weights(sh, h);
    // The result of the horizontal pass: source height by new width, four floats a pixel, colours
    // already multiplied by alpha. Doing one axis at a time costs far fewer samples than a full
    // area per pixel.
    std::vector<float> rows(static_cast<size_t>(sh) * size_t(w) * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& tap : wx[size_t(x)]) {
                const uint8_t* p = &px[(size_t(y) * size_t(sw) + size_t(tap.index)) * 4];
                float a = p[3] * tap.weight;
                acc[0] += p[0] * a;
                acc[1] += p[1] * a;
                acc[2] += p[2] * a;
                acc[3] += a;
            }
            std::copy(acc, acc + 4, &rows[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        }
    std::vector<Uint32> out(static_cast<size_t>(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& tap : wy[size_t(y)]) {
                const float* p = &rows[(size_t(tap.index) * size_t(w) + size_t(x)) * 4];
                for (int k = 0; k < 4; ++k) acc[k] += p[k] * tap.weight;
            }
            Uint32 a = Uint32(std::clamp(acc[3] + 0.5f, 0.0f, 255.0f));
            // Dividing by the summed alpha undoes the weighting. Half opaque red and half fully
            // transparent gives alpha 127.5 and red 255 * 127.5, so red comes back as 255 instead
            // of 128. Zero alpha gives zero colour and no division.
            auto channel = [&](float v) { return acc[3] > 0 ? Uint32(std::clamp(v / acc[3] + 0.5f, 0.0f, 255.0f)) : 0u; };
            out[size_t(y) * size_t(w) + size_t(x)] =
                a << 24 | channel(acc[0] * tr) << 16 | channel(acc[1] * tg) << 8 | channel(acc[2] * tb);
        }
    return out;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlFont* font, bool present)
    : renderer_(renderer), present_(present), font_(font), text_(renderer, font) {
    SDL_RendererInfo info{};
    // If SDL cannot describe the renderer, it is treated as not software.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [uid, u] : uploads_) SDL_DestroyTexture(u.texture);
    for (auto& [key, s] : scaled_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [key, s] : painted_)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

// Some fields, such as shade.g, shade.b and border.a, are not mixed in. Shapes that differ only
// there share a hash and rely on the key's equality to be told apart.
size_t SdlRenderer::ShapeKeyHash::operator()(const ShapeKey& k) const {
    const eng::Shape& s = k.shape;
    size_t h = std::hash<uint64_t>()(uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)) ^ (size_t(k.tint) << 1);
    for (float f : {s.width, s.height, s.radius, s.borderWidth, s.fill.r, s.fill.g, s.fill.b, s.fill.a, s.border.r,
                    s.border.g, s.border.b, s.shade.r, s.shade.a, s.toothDepth, s.hole})
        h = h * 1000003u ^ std::hash<float>()(f);
    return h ^ (size_t(s.kind) << 7) ^ (size_t(s.teeth) << 11);
}

// Entries without a texture are sizes merely noted by Sighted; they do not count towards the limit
// in ScaledFor.
size_t SdlRenderer::scaledCopies() const {
    size_t n = 0;
    for (auto& [key, s] : scaled_) n += s.texture ? 1 : 0;
    return n;
}

void SdlRenderer::BeginFrame(int width, int height, eng::Color clear) {
    width_ = width;
    height_ = height;
    clear_ = clear;
    items_.clear();
}

void SdlRenderer::Draw(const eng::DrawItem& item) {
    items_.emplace_back(item);
}

void SdlRenderer::EndFrame() {
    // Advanced before Replay, so whatever this frame draws is stamped with its own number.
    ++frame_;
    // The comparison is with the last frame drawn, not the last one submitted. Without presenting,
    // each frame is replayed.
    bool same = !invalid_ && present_ && width_ == prevWidth_ && height_ == prevHeight_ && clear_ == prevClear_ &&
                items_ == previous_;
    if (!same) {
        Replay();
        if (present_) SDL_RenderPresent(renderer_);
        ++drawn_;
        invalid_ = false;
        prevWidth_ = width_;
        prevHeight_ = height_;
        prevClear_ = clear_;
        // The drawn list becomes the one to compare with next time; the old one is emptied below
        // and its storage reused.
        items_.swap(previous_);
    } else {
        // What is still on screen counts as used, so a long still spell drops nothing.
        for (auto& [uid, u] : uploads_)
            if (u.lastUsed == lastDrawn_) u.lastUsed = frame_;
        for (auto& [key, sc] : scaled_)
            if (sc.lastUsed == lastDrawn_) sc.lastUsed = frame_;
        for (auto& [key, sc] : painted_)
            if (sc.lastUsed == lastDrawn_) sc.lastUsed = frame_;
    }
    // Also moved on for a skipped frame, so the stamps follow step by step: an entry used in frame
    // 10 is moved to 11 by a still frame 11, then to 12 by frame 12.
    lastDrawn_ = frame_;
    items_.clear();
    if (frame_ % 60 == 0) DropUnused();
}

void SdlRenderer::Replay() {
    // Draw items are in screen pixels; should the output lag a resize, stretch rather than crop.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // A 450 wide frame on a 900 wide output is scaled by 2. Without a size on either side the
    // scale is left alone, which also avoids dividing by zero.
    if (width_ > 0 && height_ > 0 && ow > 0 && oh > 0)
        SDL_RenderSetScale(renderer_, float(ow) / float(width_), float(oh) / float(height_));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(clear_.r), Byte(clear_.g), Byte(clear_.b), 255);
    SDL_RenderClear(renderer_);
    // Filled rectangles and untextured triangles use the renderer's own blend mode, so translucent
    // ones need this; textures carry their own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Items are painted in the order submitted, later ones on top.
    for (const Recorded& r : items_) {
        if (r.item.kind == eng::DrawItem::Kind::Text)
            DrawText(r.item);
        else if (r.item.kind == eng::DrawItem::Kind::Gradient)
            DrawGradient(r.item);
        else if (r.item.shape)
            DrawShape(r.item);
        else
            DrawQuad(r.item);
    }
}

// `lastUsed` is never ahead of `frame_`, so the unsigned differences here cannot wrap. Erasing
// moves on through the returned iterator, as the old one is no longer valid.
void SdlRenderer::DropUnused() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFramesBeforeDrop) {
            SDL_DestroyTexture(it->second.texture);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
    // Sizes seen during a scale tween are never drawn again: forget them quickly.
    auto forget = [this](auto& copies) {
        for (auto it = copies.begin(); it != copies.end();) {
            uint64_t idle = frame_ - it->second.lastUsed;
            // Entries that never got a texture go after 2 idle frames, at the next sweep; real
            // copies get the longer limit.
            if (idle > kUnusedFramesBeforeDrop || (!it->second.texture && idle > 2)) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = copies.erase(it);
            } else {
                ++it;
            }
        }
    };
    forget(scaled_);
    forget(painted_);
}

// A size seen for the first time is only noted (most are a tween passing through; the caller
// stretches its picture this time): null. After that its entry, and whether it was also drawn
// the frame before. On a still screen a size counts as seen before.
template <class Map, class Key>
SdlRenderer::Scaled* SdlRenderer::Sighted(Map& map, const Key& key, bool& recently) {
    auto found = map.find(key);
    // Stamped with the current frame, so `recently` comes out true below and the caller may make
    // the copy at once.
    if (found == map.end() && still_) found = map.emplace(key, Scaled{nullptr, 0, frame_}).first;
    if (found == map.end()) {
        map[key].lastUsed = frame_;
        return nullptr;
    }
    Scaled& s = found->second;
    // Must be read before the stamp is renewed. Noted in frame 10 and drawn in 11, the difference
    // is 1 and counts; drawn next in 13, it is 3 and does not. A second use within the same frame
    // also counts.
    recently = frame_ - s.lastUsed <= 1;
    s.lastUsed = frame_;
    return &s;
}

// Returns the shape painted at exactly w by h with the tint baked in, or null while the size is
// too new, the cache is over its limit or SDL cannot make the texture. DrawShape then stretches
// the item's picture instead.
SDL_Texture* SdlRenderer::PaintedFor(const eng::Shape& shape, int w, int h, uint32_t tint) {
    bool seenRecently = false;
    Scaled* found = Sighted(painted_, ShapeKey{shape, w, h, tint}, seenRecently);
    if (!found) return nullptr;
    Scaled& s = *found;
    if (s.texture) return s.texture;
    if (!seenRecently || painted_.size() > kMaxScaledCopies) return nullptr;
    s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!s.texture) return nullptr;
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    auto painted = eng::Shapes::Paint(shape, w, h);
    const auto& px = painted->pixels();
    const Uint32 tr = tint >> 16 & 0xff, tg = tint >> 8 & 0xff, tb = tint & 0xff;
    std::vector<Uint32> argb(size_t(w) * size_t(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &px[i * 4];
        // Adding 127 rounds the product to the nearest: 50 * 100 / 255 is 19.6, and 5127 / 255
        // gives 20 where a plain division gives 19. Alpha is left untinted.
        argb[i] = Uint32(p[3]) << 24 | (p[0] * tr + 127) / 255 << 16 | (p[1] * tg + 127) / 255 << 8 | (p[2] * tb + 127) / 255;
    }
    SDL_UpdateTexture(s.texture, nullptr, argb.data(), w * 4);
    return s.texture;
}

// Returns the texture's copy in SDL, refreshed when its version has changed, or null when it is
// empty or cannot be created. The pixels are also examined here, once per version, for the
// shortcuts DrawQuad takes.
SdlRenderer::Upload* SdlRenderer::UploadFor(const eng::Texture& t) {
    if (t.width() <= 0 || t.height() <= 0) return nullptr;
    Upload& u = uploads_[t.uid()];
    u.lastUsed = frame_;
    if (u.texture && u.version == t.version()) return &u;
    // Only a new size needs a new SDL texture; changed pixels of the same size are written into
    // the old one.
    if (u.texture && (u.w != t.width() || u.h != t.height())) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        // ARGB words are what SDL's fast software blitters and every GPU back end take.
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
        if (!u.texture) {
            // Removes the entry just made, so the cache holds no upload without a texture. `u` is
            // invalid from here on.
            uploads_.erase(t.uid());
            return nullptr;
        }
        u.w = t.width();
        u.h = t.height();
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    }
    // Engine pixels are bytes in R, G, B, A order, straight (not premultiplied) alpha.
    std::vector<Uint32> argb(static_cast<size_t>(t.width()) * size_t(t.height()));
    SDL_ConvertPixels(t.width(), t.height(), SDL_PIXELFORMAT_RGBA32, t.pixels().data(), t.width() * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), t.width() * 4);
    SDL_UpdateTexture(u.texture, nullptr, argb.data(), t.width() * 4);
    u.version = t.version();
    const auto& px = t.pixels();
    u.opaque = true;
    // Looks at each pixel's alpha byte and stops at the first that is not 255.
    for (size_t i = 3; i < px.size() && u.opaque; i += 4) u.opaque = px[i] == 255;
    // Compares the bytes with themselves one pixel further on; if each pixel equals the next, all
    // are the same. A single pixel compares an empty range and counts as uniform.
    u.uniform = px.size() >= 4 && std::equal(px.begin(), px.end() - 4, px.begin() + 4);
    if (u.uniform) std::copy(px.begin(), px.begin() + 4, u.rgba);
    return &u;
}

SDL_Texture* SdlRenderer::ScaledFor(const eng::Texture& t, int w, int h, uint32_t tint) {
    bool seenRecently = false;
    // Width in the upper 16 bits, height in the lower: 450 x 800 is 0x01C20320. DrawQuad's side
    // limit keeps the two from overlapping.
    Scaled* found = Sighted(scaled_, ScaledKey{t.uid(), uint32_t(w) << 16 | uint32_t(h), tint}, seenRecently);
    if (!found) return nullptr;
    Scaled& s = *found;
    if (s.texture && s.version == t.version()) return s.texture;
    // The limit holds back new copies only; an existing one whose picture changed may still be
    // refreshed. Null makes the caller stretch the plain upload for this frame.
    if (!seenRecently || (!s.texture && scaledCopies() >= kMaxScaledCopies)) return nullptr;
    if (!s.texture) {
        s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!s.texture) return nullptr;
    }
    auto pixels = Resample(t, w, h, tint);
    SDL_UpdateTexture(s.texture, nullptr, pixels.data(), w * 4);
    s.version = t.version();
    return s.texture;
}

void SdlRenderer::DrawQuad(const eng::DrawItem& item) {
    float fill = eng::Clamp01(item.fill);
    if (fill <= 0 || item.dst.w <= 0 || item.dst.h <= 0) return;
    // A partial fill shows the left part of the picture: the target is narrowed here and the
    // source cut by the same share below, so nothing is squeezed.
    SDL_FRect dst{item.dst.x, item.dst.y, item.dst.w * fill, item.dst.h};
    Uint8 r = Byte(item.color.r), g = Byte(item.color.g), b = Byte(item.color.b), a = Byte(item.color.a);
    if (a == 0) return;
    if (!item.texture && item.rotation == 0) {
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // A rotated solid quad: a white pixel stretched and tinted turns like any texture.
    static const eng::Texture kWhite = [] {
        eng::Texture t(1, 1);
        t.SetPixel(0, 0, {1, 1, 1, 1});
        return t;
    }();
    const eng::Texture& source = item.texture ? *item.texture : kWhite;
    Upload* u = UploadFor(source);
    if (!u) return;
    if (u->uniform && item.rotation == 0) {
        // A plain colour (dims, backdrops) as a filled rectangle: no window-sized copy to keep.
        auto mul = [](Uint8 x, Uint8 y) { return Uint8((unsigned(x) * unsigned(y) + 127) / 255); };
        SDL_SetRenderDrawColor(renderer_, mul(u->rgba[0], r), mul(u->rgba[1], g), mul(u->rgba[2], b), mul(u->rgba[3], a));
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_Texture* tex = u->texture;
    // A 100 wide picture at fill 0.25 uses its first 25 columns; at least one is kept, since an
    // empty source would draw nothing.
    SDL_Rect src{0, 0, std::max(1, int(std::lround(u->w * fill))), u->h};
    if (software_ && item.rotation == 0) {
        int w = int(std::lround(item.dst.w)), h = int(std::lround(item.dst.h));
        // Alpha is not part of the tint, so a picture fading in or out keeps using one copy.
        uint32_t tint = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        // An upload that already has the right size and needs no tint is drawn as it is.
        if (w >= 1 && h >= 1 && w <= kMaxScaledSide && h <= kMaxScaledSide && (w != u->w || h != u->h || tint != 0xffffff))
            if (SDL_Texture* scaled = ScaledFor(source, w, h, tint)) {
                tex = scaled;
                // The tint is already in the copy; applying it again would darken the picture
                // twice.
                r = g = b = 255;
                src = {0, 0, std::max(1, int(std::lround(w * fill))), h};
                // Whole-pixel position and a size equal to the source's make this a one-to-one
                // copy, with no resampling by SDL.
                dst = {std::round(item.dst.x), std::round(item.dst.y), float(src.w), float(h)};
            }
    }
    // Opaque pictures at full opacity are copied, which skips the per-pixel blend.
    SDL_SetTextureBlendMode(tex, u->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // SDL keeps these settings on the texture, which several items may share, so they are set for
    // every draw.
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    if (item.rotation == 0) {
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    } else {
        // The pivot is the centre of the whole quad, not of its filled part.
        SDL_FPoint centre{item.dst.w / 2, item.dst.h / 2};
        // SDL turns clockwise for positive angles and the engine counter-clockwise, hence the
        // minus.
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, -item.rotation, &centre, SDL_FLIP_NONE);
    }
}

// Four triangles around the centre, which takes the mean of the corners: SDL blends the colours
// across each (the software renderer of the screenshots too), close to the even blend of the
// browser's canvas.
void SdlRenderer::DrawGradient(const eng::DrawItem& item) {
    if (item.dst.w <= 0 || item.dst.h <= 0) return;
    const float cx = item.dst.x + item.dst.w / 2, cy = item.dst.y + item.dst.h / 2;
    const float hw = item.dst.w / 2, hh = item.dst.h / 2;
    // At 90 degrees c is 0 and s is 1: with half sizes 50 and 20, the top left corner (-50, -20)
    // moves to (-20, +50) from the centre, which is the bottom left.
    const float rad = item.rotation * eng::kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};  // top left, clockwise
    SDL_Vertex v[5];
    float mean[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // Counter-clockwise on a screen whose y grows downwards.
        v[i].position = {cx + dx[i] * c + dy[i] * s, cy - dx[i] * s + dy[i] * c};
        const eng::Color& k = item.corners[size_t(i)];
        v[i].color = {Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a)};
        v[i].tex_coord = {0, 0};
        mean[0] += k.r / 4, mean[1] += k.g / 4, mean[2] += k.b / 4, mean[3] += k.a / 4;
    }
    v[4].position = {cx, cy};
    v[4].color = {Byte(mean[0]), Byte(mean[1]), Byte(mean[2]), Byte(mean[3])};
    v[4].tex_coord = {0, 0};
    // Vertex 4 is the centre; each triple joins it to one edge of the quad, the last closing the
    // ring from corner 3 to corner 0.
    const int indices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, nullptr, v, 5, indices, 12);
}

namespace {

// The triangles of one shape, in screen pixels: points are given about the drawn part's
// centre and turned with the item about the whole quad's centre.
class ShapeMesh {
public:
    ShapeMesh(const eng::DrawItem& item, float w) : tint_(item.color) {
        const float rad = item.rotation * eng::kPi / 180.0f;
        cos_ = std::cos(rad), sin_ = std::sin(rad);
        centre_ = {item.dst.x + item.dst.w / 2, item.dst.y + item.dst.h / 2};
        // For a quad 100 wide filled to 40 this is (40 - 100) / 2 = -30. It is added before
        // turning, so the part swings around the whole quad's centre.
        shift_ = (w - item.dst.w) / 2;  // a part filled from the left sits left of the centre
    }
    // Coverage scales only the alpha. SDL blends it between vertices, so a strip from coverage 1
    // to 0 is a soft edge.
    int Add(eng::Vec2 p, eng::Color c, float coverage) {
        float x = p.x + shift_, y = p.y;
        SDL_Vertex v;
        // Counter-clockwise on a screen whose y grows downwards, as the quads turn.
        v.position = {centre_.x + x * cos_ + y * sin_, centre_.y - x * sin_ + y * cos_};
        v.color = {Byte(c.r * tint_.r), Byte(c.g * tint_.g), Byte(c.b * tint_.b), Byte(c.a * tint_.a * coverage)};
        v.tex_coord = {0, 0};
        vertices_.push_back(v);
        return int(vertices_.size()) - 1;
    }
    // The strip between two closed outlines of as many points.
    template <class ColourAt>
    void Band(const std::vector<eng::Vec2>& a, float coverageA, const std::vector<eng::Vec2>& b, float coverageB,
              ColourAt colour) {
        const size_t n = std::min(a.size(), b.size());
        if (n < 3 || (coverageA <= 0 && coverageB <= 0)) return;
        // Several bands and fans share one vertex list, so their indices count from where this one
        // starts.
        const int first = int(vertices_.size());
        for (size_t i = 0; i < n; ++i) {
            Add(a[i], colour(a[i].y), coverageA);
            Add(b[i], colour(b[i].y), coverageB);
        }
        for (int i = 0; i < int(n); ++i) {
            int j = (i + 1) % int(n);
            // The outlines are stored alternately, a then b, so point i sits at first + 2i and its
            // partner right after. Each step gives two triangles, and j wraps to 0 to close the
            // ring: with 4 points, point 3 joins point 0.
            int a0 = first + 2 * i, b0 = a0 + 1, a1 = first + 2 * j, b1 = a1 + 1;
            indices_.insert(indices_.end(), {a0, a1, b1, a0, b1, b0});
        }
    }
    template <class ColourAt>
    void Fan(const std::vector<eng::Vec2>& outline, ColourAt colour) {
        if (outline.size() < 3) return;
        // The triangles all start at the shape's centre, so the outline must be visible from there
        // in straight lines.
        const int centre = Add({0, 0}, colour(0.0f), 1);
        const int first = int(vertices_.size());
        for (const eng::Vec2& p : outline) Add(p, colour(p.y), 1);
        const int n = int(outline.size());
        for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {centre, first + i, first + (i + 1) % n});
    }
    void Draw(SDL_Renderer* r) const {
        if (!indices_.empty())
            SDL_RenderGeometry(r, nullptr, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
    }

private:
    eng::Color tint_;
    float cos_ = 1, sin_ = 0, shift_ = 0;
    eng::Vec2 centre_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace

void SdlRenderer::DrawShape(const eng::DrawItem& item) {
    const eng::Shape& s = item.shape;
    const float fill = eng::Clamp01(item.fill);
    // The shape is built at the filled width rather than cut off, so a half-filled bar still has
    // its proper right end.
    const float w = item.dst.w * fill, h = item.dst.h;
    if (w <= 0 || h <= 0 || item.color.a <= 0) return;
    if (software_) {
        int pw = int(std::lround(w)), ph = int(std::lround(h));
        Uint8 r = Byte(item.color.r), g = Byte(item.color.g), b = Byte(item.color.b);
        uint32_t tint = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        SDL_Texture* painted = item.rotation == 0 && pw >= 1 && ph >= 1 && pw <= kMaxScaledSide && ph <= kMaxScaledSide
                                   ? PaintedFor(s, pw, ph, tint)
                                   : nullptr;
        if (!painted) {
            // A size in passing or a turning shape: its picture, stretched as any texture.
            eng::DrawItem picture = item;
            picture.shape = {};
            picture.overlay = nullptr;
            DrawQuad(picture);
            return;
        }
        SDL_FRect dst{std::round(item.dst.x), std::round(item.dst.y), float(pw), float(ph)};
        // Only the alpha is applied at drawing time. It is not in the cache key, so a fading shape
        // keeps one painted texture.
        SDL_SetTextureAlphaMod(painted, Byte(item.color.a));
        SDL_RenderCopyF(renderer_, painted, nullptr, &dst);
    } else {
        DrawMesh(item, w, h);
    }
    // The overlay goes on top as an ordinary quad, with the item's own place, fill, tint and
    // rotation.
    if (item.overlay) {
        eng::DrawItem over = item;
        over.texture = item.overlay;
        over.shape = {};
        over.overlay = nullptr;
        DrawQuad(over);
    }
}

// Shapes are filled polygons whose edges fade out over one pixel, so they are smooth at any
// size and turn cleanly; a border is a band over the fill's edge.
void SdlRenderer::DrawMesh(const eng::DrawItem& item, float w, float h) {
    using eng::ShapeGeometry::Hole;
    using eng::ShapeGeometry::Outline;
    const eng::Shape& s = item.shape;
    ShapeMesh mesh(item, w);
    const bool bordered = s.borderWidth > 0 && s.border.a > 0;
    if (s.fill.a > 0) {
        auto colour = [&s, h](float y) {
            eng::Color c = s.fill;
            if (s.shade.a > 0) {
                // y runs from -h/2 at the top to h/2 at the bottom, so t grows from 0 to shade.a.
                // With shade.a at 0.5 the bottom is halfway between fill and shade; the fill's own
                // alpha is kept throughout.
                float t = s.shade.a * eng::Clamp01(y / h + 0.5f);
                c = {eng::Lerp(c.r, s.shade.r, t), eng::Lerp(c.g, s.shade.g, t), eng::Lerp(c.b, s.shade.b, t), c.a};
            }
            return c;
        };
        // Under a border the fill ends out of sight; else its edge fades over a pixel.
        auto solid = Outline(s, w, h, 0.5f);
        auto hole = Hole(s, w, h, 0.5f);
        // Without a hole the inside is a fan from the centre; with one, the centre must stay
        // empty, so a ring is drawn between the two outlines.
        if (hole.empty()) mesh.Fan(solid, colour);
        else mesh.Band(hole, 1, solid, 1, colour);
        // The soft edge straddles the true outline, from full coverage half a pixel inside to none
        // half a pixel outside.
        if (!bordered) mesh.Band(solid, 1, Outline(s, w, h, -0.5f), 0, colour);
        if (!hole.empty()) mesh.Band(Hole(s, w, h, -0.5f), 0, hole, 1, colour);
    }
    if (bordered) {
        const float px = s.borderWidth * eng::ShapeGeometry::Scale(s, w, h);
        // A border 3 pixels wide fades in from -0.5 to 0.5, is solid to 2.5 and fades out by 3.5.
        // One of 0.4 has no solid part: `in` and `out` are both 0.2, and it peaks at coverage 0.4,
        // so a thin border gets fainter instead of breaking up.
        const float cover = std::min(1.0f, px), in = std::min(0.5f, px / 2), out = std::max(px - 0.5f, px / 2);
        auto colour = [&s](float) { return s.border; };
        auto edge = Outline(s, w, h, -0.5f), a = Outline(s, w, h, in), b = Outline(s, w, h, out);
        mesh.Band(edge, 0, a, cover, colour);
        mesh.Band(a, cover, b, cover, colour);
        mesh.Band(b, cover, Outline(s, w, h, px + 0.5f), 0, colour);
    }
    mesh.Draw(renderer_);
}

// Tells measurements by the real font (2) from approximate ones (1), by the same test TextWidth
// and TextLineHeight use.
int SdlRenderer::TextMetricsId() const { return font_ && font_->open() ? 2 : 1; }

float SdlRenderer::TextWidth(std::string_view line, int pixelSize, bool bold) {
    if (font_ && font_->open())
        if (int w = font_->LineWidth(line, pixelSize, bold); w >= 0) return float(w);
    // Reached without an open font, or when the font reports a failure with a negative width.
    return eng::ApproxText::Width(line, pixelSize, bold);
}

float SdlRenderer::TextLineHeight(int pixelSize, bool bold) {
    if (font_ && font_->open())
        if (int h = font_->LineHeight(pixelSize, bold); h >= 0) return float(h);
    return eng::ApproxText::LineHeight(pixelSize);
}

void SdlRenderer::DrawText(const eng::DrawItem& item) {
    Uint8 a = Byte(item.color.a);
    if (a == 0 || item.text.empty()) return;
    int size = int(std::lround(item.fontSize));
    if (size < 1) return;
    // Colour is not part of the request: the texture is white and tinted below, so text changing
    // colour needs no new rendering.
    SdlText::Entry e = text_.Get(item.text, size, item.bold, WrapAlign(item.align));
    if (!e.texture) return;
    float x = item.dst.x;
    // In a box 200 wide, a text 80 wide starts 60 in when centred and 120 in when right-aligned. A
    // text wider than the box sticks out, on both sides when centred.
    if (item.align == eng::TextAlign::Center)
        x += (item.dst.w - float(e.w)) / 2;
    else if (item.align == eng::TextAlign::Right)
        x += item.dst.w - float(e.w);
    float y = item.dst.y + (item.dst.h - float(e.h)) / 2;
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
