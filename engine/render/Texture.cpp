/*
 * Stores pictures as RGBA bytes and builds the sprites drawn from them. Box and gear sprites carry
 * both a Shape and a texture whose paint callback waits until the pixels are needed, so a back end
 * drawing the geometry itself skips that work. The painters take scale, radius and outline from
 * ShapeGeometry, which keeps pixels and geometry in the same proportions. Gradients and solid
 * colours have no Shape and are filled at once.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Counts from 1, which leaves 0 free to mean "no texture" in KeptItem.
uint32_t NextUid() {
    static uint32_t n = 0;
    return ++n;
}
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
Color Mix(Color a, Color b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)}; }
}  // namespace

Texture::Texture(int w, int h) : w_(w), h_(h), uid_(NextUid()), px_(static_cast<size_t>(w) * h * 4, 0) {}

Texture::Texture(int w, int h, std::function<void(Texture&)> paint)
    : w_(w), h_(h), uid_(NextUid()), paint_(std::move(paint)) {}

void Texture::Paint() const {
    // The callback is taken out and cleared before it runs: it calls SetPixel, which would
    // otherwise find it still pending and recurse without end.
    auto paint = std::move(paint_);
    paint_ = nullptr;
    px_.assign(static_cast<size_t>(w_) * h_ * 4, 0);
    // Every texture is made non-const (make_shared); only reading it is const.
    paint(const_cast<Texture&>(*this));
}

void Texture::SetPixel(int x, int y, Color c) {
    // A pending picture goes in first; painted later, it would wipe this pixel when it resets the
    // buffer.
    if (paint_) Paint();
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t i = (static_cast<size_t>(y) * w_ + x) * 4;
    px_[i] = B(c.r);
    px_[i + 1] = B(c.g);
    px_[i + 2] = B(c.b);
    px_[i + 3] = B(c.a);
}

namespace Shapes {

namespace {

// Straight-alpha colours blended as premultiplied ones, so a border fading into a clear fill
// keeps its own colour.
Color Blend(Color a, Color b, float t) {
    float alpha = Lerp(a.a, b.a, t);
    if (alpha <= 0) return {0, 0, 0, 0};
    // Halfway from clear black to opaque red, alpha is 0.5 and red is 0.5 / 0.5 = 1, where a plain
    // mix would darken it to 0.5.
    auto ch = [&](float x, float y) { return Lerp(x * a.a, y * b.a, t) / alpha; };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), alpha};
}

Color FillAt(const Shape& s, float y, float h) {
    Color c = s.fill;
    if (s.shade.a > 0) {
        // Only the colour shifts; the fill keeps its own alpha, so shade cannot make a clear fill
        // visible.
        float t = s.shade.a * Clamp01(y / h);
        c = {Lerp(c.r, s.shade.r, t), Lerp(c.g, s.shade.g, t), Lerp(c.b, s.shade.b, t), c.a};
    }
    return c;
}

void PaintBox(const Shape& s, Texture& tex) {
    const int w = tex.width(), h = tex.height();
    const float r = ShapeGeometry::BoxRadius(s, float(w), float(h));
    const float bw = s.borderWidth > 0 && s.border.a > 0 ? s.borderWidth * ShapeGeometry::Scale(s, float(w), float(h)) : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded box (negative inside) at the pixel's centre.
            float cx = std::clamp(x + 0.5f, r, float(w) - r), cy = std::clamp(y + 0.5f, r, float(h) - r);
            // Offset from the nearest point of the box shrunk by r. BoxRadius caps r at half the
            // shorter side, which keeps the clamp bounds above in order.
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) - r;
            // With square corners the clamp returns the pixel's own centre and d would be 0
            // everywhere, so the distance to the nearest side is used.
            if (r <= 0) d = std::max(std::max(-(x + 0.5f), x + 0.5f - float(w)), std::max(-(y + 0.5f), y + 0.5f - float(h)));
            float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            Color c = FillAt(s, float(y), float(h));
            // For a border 2 pixels wide, d = -0.5 gives full border, -2 an even mix and -2.5 pure
            // fill. Dividing by the smaller of 1 and bw lets a hairline still reach its full
            // colour.
            if (bw > 0) c = Blend(c, s.border, std::clamp(d + bw + 0.5f, 0.0f, std::min(1.0f, bw)) / std::min(1.0f, bw));
            c.a *= cover;
            if (c.a > 0) tex.SetPixel(x, y, c);
        }
}

void PaintGear(const Shape& s, Texture& tex) {
    const int w = tex.width(), h = tex.height();
    const std::vector<Vec2> outline = ShapeGeometry::Outline(s, float(w), float(h));
    const float hole = s.hole * ShapeGeometry::Scale(s, float(w), float(h));
    auto inside = [&](float px, float py) {
        float dx = px - float(w) / 2, dy = py - float(h) / 2;
        if (dx * dx + dy * dy < hole * hole) return false;
        bool in = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const Vec2 &a = outline[i], &b = outline[j];
            // Even-odd test: each edge crossed to the right of the point flips the answer. The
            // first condition rules out horizontal edges, so the division never meets a zero.
            if ((a.y > dy) != (b.y > dy) && dx < (b.x - a.x) * (dy - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    // Each pixel's coverage from 4 x 4 samples.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
            // 8 hits of 16 give half the fill's alpha; pixels without hits stay clear.
            if (hits) tex.SetPixel(x, y, {s.fill.r, s.fill.g, s.fill.b, s.fill.a * float(hits) / 16});
        }
}

void PaintInto(const Shape& shape, Texture& tex) {
    if (shape.kind == Shape::Kind::Box) PaintBox(shape, tex);
    else if (shape.kind == Shape::Kind::Gear) PaintGear(shape, tex);
}

// A shape's own picture: painted once a back end that cannot draw the shape reads it.
std::shared_ptr<Texture> PaintLater(const Shape& shape, int w, int h) {
    // The shape is captured by value because the callback may run long after the caller's copy is
    // gone.
    return std::make_shared<Texture>(std::max(1, w), std::max(1, h), [shape](Texture& t) { PaintInto(shape, t); });
}

}  // namespace

std::shared_ptr<Texture> Paint(const Shape& shape, int w, int h) {
    auto tex = std::make_shared<Texture>(std::max(1, w), std::max(1, h));
    PaintInto(shape, *tex);
    return tex;
}

SpritePtr RoundedRect(const std::string& name, int w, int h, int radius, Color fill, Color border, int bw, Color shade) {
    Shape shape;
    shape.kind = Shape::Kind::Box;
    shape.width = float(w);
    shape.height = float(h);
    shape.radius = float(radius);
    shape.fill = fill;
    // Without a width the border colour stays at its default, so such shapes compare equal
    // whatever border was passed.
    if (bw > 0) shape.border = border, shape.borderWidth = float(bw);
    shape.shade = shade;
    return std::make_shared<Sprite>(Sprite{name, PaintLater(shape, w, h), shape, nullptr});
}

SpritePtr Circle(const std::string& name, int size, Color fill, Color border, int bw) {
    return RoundedRect(name, size, size, size / 2, fill, border, bw);
}

SpritePtr Gear(const std::string& name, int size, int teeth, float toothDepth, float hole, Color fill) {
    Shape shape;
    shape.kind = Shape::Kind::Gear;
    shape.width = shape.height = float(size);
    shape.fill = fill;
    shape.teeth = teeth;
    shape.toothDepth = toothDepth;
    shape.hole = hole;
    return std::make_shared<Sprite>(Sprite{name, PaintLater(shape, size, size), shape, nullptr});
}

SpritePtr VerticalGradient(const std::string& name, int w, int h, Color top, Color bottom) {
    auto tex = std::make_shared<Texture>(w, h);
    // Dividing by h - 1 makes the last row exactly `bottom`: five rows mix at 0, 0.25, 0.5, 0.75
    // and 1. A single row takes `top`.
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
