/*
 * Paints pictures pixel by pixel in memory. Each shape function fills a new texture through
 * SetPixel, which turns float colours into RGBA bytes, and returns it wrapped in a shared sprite.
 * Circle is a rounded rectangle whose corners take up the whole square.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
uint32_t NextUid() {
    static uint32_t n = 0;
    return ++n;
}
// Adding 0.5 before the cast rounds to nearest: 0.5 gives 128, and 1 still gives 255.
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Color Mix(Color a, Color b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)}; }
}  // namespace

Texture::Texture(int w, int h) : w_(w), h_(h), uid_(NextUid()), px_(static_cast<size_t>(w) * h * 4, 0) {}

// Pixels outside the image are dropped. The version stays as it is, so call Touch() after changing
// a texture already uploaded.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t i = (static_cast<size_t>(y) * w_ + x) * 4;
    px_[i] = B(c.r);
    px_[i + 1] = B(c.g);
    px_[i + 2] = B(c.b);
    px_[i + 3] = B(c.a);
}

namespace Shapes {

// The radius must be at most half of either side, or the clamps below get crossed bounds.
SpritePtr RoundedRect(const std::string& name, int w, int h, int radius, Color fill, Color border, int bw, Color shade) {
    auto tex = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded box, for a soft one-pixel edge.
            float cx = std::clamp(x + 0.5f, float(radius), float(w - radius));
            float cy = std::clamp(y + 0.5f, float(radius), float(h - radius));
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // With radius 8, the leftmost pixel of a straight side has d = -0.5 and full coverage;
            // d = 0 gives half.
            float d = std::sqrt(dx * dx + dy * dy) - radius;  // <0 inside
            float edge = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (edge <= 0) continue;
            Color c = fill;
            if (shade.a > 0) c = Mix(fill, shade, shade.a * (float(y) / float(h)));
            // Mix blended the alpha as well; shading may change only the colour.
            c.a = fill.a;
            // Depth never exceeds the radius, so a border wider than that leaves no fill.
            if (bw > 0 && d > -bw) c = border;
            c.a *= edge;
            tex->SetPixel(x, y, c);
        }
    return std::make_shared<Sprite>(Sprite{name, tex});
}

SpritePtr Circle(const std::string& name, int size, Color fill, Color border, int bw) {
    return RoundedRect(name, size, size, size / 2, fill, border, bw);
}

SpritePtr VerticalGradient(const std::string& name, int w, int h, Color top, Color bottom) {
    auto tex = std::make_shared<Texture>(w, h);
    // Dividing by h - 1 lets the last row reach `bottom` exactly; a single row takes `top`.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel(x, y, Mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0));
    return std::make_shared<Sprite>(Sprite{name, tex});
}

SpritePtr Solid(const std::string& name, Color c) {
    auto tex = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, c);
    return std::make_shared<Sprite>(Sprite{name, tex});
}

}  // namespace Shapes
}  // namespace eng
