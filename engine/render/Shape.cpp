#include "engine/render/Shape.h"

#include <algorithm>
#include <cmath>

namespace eng::ShapeGeometry {

float Scale(const Shape& s, float w, float h) {
    if (s.width <= 0 || s.height <= 0) return 1;
    return std::min(w, h) / std::min(s.width, s.height);
}

float BoxRadius(const Shape& s, float w, float h) {
    float r = s.radius * Scale(s, w, h);
    return std::clamp(r, 0.0f, std::min(w, h) / 2);
}

namespace {

// Corner steps for a radius in pixels: about one per two pixels of arc, enough that no facet
// shows.
int CornerSteps(float r) { return std::clamp(int(std::ceil(r * 0.8f)), 1, 24); }

std::vector<Vec2> BoxOutline(const Shape& s, float w, float h, float inset) {
    const float r = BoxRadius(s, w, h);
    const int n = CornerSteps(r);
    const float hx = std::max(0.0f, w / 2 - inset), hy = std::max(0.0f, h / 2 - inset);
    const float ri = std::clamp(r - inset, 0.0f, std::min(hx, hy));
    // Corner centres, clockwise from the top left on a screen whose y grows downwards.
    const Vec2 centres[4] = {{-hx + ri, -hy + ri}, {hx - ri, -hy + ri}, {hx - ri, hy - ri}, {-hx + ri, hy - ri}};
    std::vector<Vec2> out;
    out.reserve(size_t(4 * (n + 1)));
    for (int c = 0; c < 4; ++c) {
        const float start = kPi * (1.0f + 0.5f * float(c));
        for (int k = 0; k <= n; ++k) {
            float a = start + 0.5f * kPi * float(k) / float(n);
            out.push_back({centres[c].x + ri * std::cos(a), centres[c].y + ri * std::sin(a)});
        }
    }
    return out;
}

// The angles and radii of a gear's outline: per tooth its flank up, its tip, its flank down,
// then a short stretch of rim to the next.
struct GearPoint {
    float angle, radius;
};
std::vector<GearPoint> GearProfile(const Shape& s, float w, float h) {
    const float k = Scale(s, w, h);
    const float outer = std::min(s.width, s.height) / 2 * k, rim = outer - s.toothDepth * k;
    const int teeth = std::max(3, s.teeth);
    const float step = 2 * kPi / float(teeth), tip = 0.24f * step, base = 0.34f * step;
    constexpr int kRimSteps = 3;
    std::vector<GearPoint> out;
    out.reserve(size_t(teeth * (4 + kRimSteps)));
    for (int i = 0; i < teeth; ++i) {
        float c = float(i) * step - kPi / 2;  // the first tooth points up
        out.push_back({c - base, rim});
        out.push_back({c - tip, outer});
        out.push_back({c + tip, outer});
        out.push_back({c + base, rim});
        for (int j = 1; j <= kRimSteps; ++j)
            out.push_back({c + base + (step - 2 * base) * float(j) / float(kRimSteps + 1), rim});
    }
    return out;
}

}  // namespace

std::vector<Vec2> Outline(const Shape& s, float w, float h, float inset) {
    if (s.kind == Shape::Kind::Box) return BoxOutline(s, w, h, inset);
    if (s.kind != Shape::Kind::Gear) return {};
    std::vector<Vec2> out;
    for (const GearPoint& p : GearProfile(s, w, h)) {
        float r = std::max(0.0f, p.radius - inset);
        out.push_back({r * std::cos(p.angle), r * std::sin(p.angle)});
    }
    return out;
}

std::vector<Vec2> Hole(const Shape& s, float w, float h, float inset) {
    if (s.kind != Shape::Kind::Gear || s.hole <= 0) return {};
    const float r = std::max(0.0f, s.hole * Scale(s, w, h) + inset);
    std::vector<Vec2> out;
    for (const GearPoint& p : GearProfile(s, w, h)) out.push_back({r * std::cos(p.angle), r * std::sin(p.angle)});
    return out;
}

}  // namespace eng::ShapeGeometry
