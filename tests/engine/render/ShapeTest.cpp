#include "engine/render/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Texture.h"

namespace {
using eng::Color;
using eng::Shape;
using eng::Vec2;
namespace geo = eng::ShapeGeometry;

Shape Box(float w, float h, float radius, Color fill = {1, 1, 1, 1}) {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.width = w, s.height = h, s.radius = radius;
    s.fill = fill;
    return s;
}

// A box keeps round corners however it is stretched: its radius scales with its shorter side
// and never exceeds half a side. The level bar's fill (64 x 18, fully round) drawn 840 wide
// once ended in a long point; it ends in a half circle.
TEST(ShapeGeometry, CornersScaleWithTheSmallerSideAndStayRound) {
    struct Case {
        const char* what;
        Shape shape;
        float w, h, radius;
    };
    const Case cases[] = {
        {"a full fill", Box(64, 18, 9), 840, 36, 18},
        {"an empty fill", Box(64, 18, 9), 100, 36, 18},
        {"a button drawn small", Box(256, 96, 36), 50, 37.5f, 36 * 37.5f / 96},
        {"a radius past half a side", Box(40, 40, 30), 40, 40, 20},
        {"a fill narrower than its height", Box(64, 18, 9), 12, 36, 6},
    };
    for (const Case& c : cases) EXPECT_NEAR(geo::BoxRadius(c.shape, c.w, c.h), c.radius, 1e-3f) << c.what;
}

// Outlines at any inset pair up point for point (so two bound a strip), lie inside their
// rectangle moved by the inset, and a stretched box's end is a circle about its cap's centre.
TEST(ShapeGeometry, OutlinesPairUpAndFollowTheRoundCaps) {
    Shape fill = Box(64, 18, 9);
    const float w = 840, h = 36;
    auto base = geo::Outline(fill, w, h);
    ASSERT_GT(base.size(), 8u);
    for (float inset : {0.5f, -0.5f, 3.0f}) {
        auto o = geo::Outline(fill, w, h, inset);
        ASSERT_EQ(o.size(), base.size()) << inset;
        for (const Vec2& p : o) {
            EXPECT_LE(std::fabs(p.x), w / 2 - inset + 1e-3f) << inset;
            EXPECT_LE(std::fabs(p.y), h / 2 - inset + 1e-3f) << inset;
        }
    }
    const Vec2 capCentre{-w / 2 + h / 2, 0};
    for (const Vec2& p : base) {
        if (p.x >= capCentre.x) continue;
        EXPECT_NEAR(std::hypot(p.x - capCentre.x, p.y - capCentre.y), h / 2, 1e-2f) << p.x << "," << p.y;
    }

    Shape gear;
    gear.kind = Shape::Kind::Gear;
    gear.width = gear.height = 96;
    gear.teeth = 8, gear.toothDepth = 13, gear.hole = 15;
    auto rim = geo::Outline(gear, 96, 96), hole = geo::Hole(gear, 96, 96);
    ASSERT_EQ(rim.size(), hole.size()) << "one hole point per outline point";
    float reach = 0;
    for (const Vec2& p : rim) reach = std::max(reach, std::hypot(p.x, p.y));
    EXPECT_NEAR(reach, 48, 1e-3f) << "the teeth reach the picture's edge";
    EXPECT_NEAR(std::hypot(hole[0].x, hole[0].y), 15, 1e-3f);
}

struct Rgba {
    int r, g, b, a;
};
Rgba At(const eng::Texture& t, int x, int y) {
    const uint8_t* p = &t.pixels()[(size_t(y) * size_t(t.width()) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Painted at the size it is drawn, a box is clear past its corners, solid inside, blended over
// one pixel along its edge, and its border has the border's colour.
TEST(Shapes, PaintedBoxesHaveSoftEdgesAndTheirBorder) {
    Shape s = Box(64, 18, 9, {0, 1, 0, 1});
    s.border = {1, 0, 0, 1};
    s.borderWidth = 2;
    auto t = eng::Shapes::Paint(s, 300, 36);
    ASSERT_EQ(t->width(), 300);
    EXPECT_EQ(At(*t, 0, 0).a, 0) << "past the round corner";
    EXPECT_EQ(At(*t, 6, 6).a, 255) << "inside the half-circle cap, where a stretched picture tapered";
    Rgba centre = At(*t, 150, 18), edge = At(*t, 150, 1), rim = At(*t, 150, 0);
    EXPECT_EQ(centre.g, 255);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(edge.r, 255) << "the border";
    EXPECT_EQ(edge.a, 255);
    EXPECT_GT(rim.a, 0);
    EXPECT_EQ(rim.r, 255);

    // A ring: a clear fill inside a border keeps the border's colour where they blend.
    Shape ring = Box(40, 40, 10, {0, 0, 0, 0});
    ring.border = {0.2f, 0.6f, 1, 1};
    ring.borderWidth = 3;
    auto r = eng::Shapes::Paint(ring, 70, 70);
    EXPECT_EQ(At(*r, 35, 35).a, 0);
    Rgba inner = At(*r, 35, 5);  // where the border fades into the clear middle
    EXPECT_GT(inner.a, 0);
    EXPECT_LT(inner.a, 255);
    EXPECT_NEAR(inner.b, 255, 2) << "not darkened by the clear fill";
}

// A shape's own picture is painted only when it is first read (the back ends that draw the
// shape never read it), and then reads exactly as one painted at once; drawing into it first
// paints it too.
TEST(Shapes, AShapesPictureIsPaintedWhenFirstRead) {
    auto box = eng::Shapes::RoundedRect("box", 40, 20, 6, {0.2f, 0.4f, 0.9f, 1}, {1, 1, 1, 1}, 2, {0, 0, 0, 0.3f});
    EXPECT_EQ(box->texture->pixels(), eng::Shapes::Paint(box->shape, 40, 20)->pixels());
    auto gear = eng::Shapes::Gear("gear", 48, 8, 6, 7, {1, 1, 1, 1});
    EXPECT_EQ(gear->texture->pixels(), eng::Shapes::Paint(gear->shape, 48, 48)->pixels());

    auto marked = eng::Shapes::RoundedRect("marked", 40, 20, 6, {0.2f, 0.4f, 0.9f, 1});
    eng::Texture* texture = marked->texture.get();
    texture->SetPixel(0, 0, {1, 0, 0, 1});
    Rgba corner = At(*texture, 0, 0), middle = At(*texture, 20, 10);
    EXPECT_EQ(corner.r, 255) << "the pixel drawn";
    EXPECT_EQ(middle.a, 255) << "over the painted box, not a blank picture";
}

TEST(Shapes, AGearHasTeethAndAHole) {
    auto gear = eng::Shapes::Gear("gear", 96, 8, 13, 15, {1, 1, 1, 1});
    ASSERT_EQ(gear->shape.kind, Shape::Kind::Gear);
    const eng::Texture& t = *gear->texture;
    EXPECT_EQ(At(t, 48, 48).a, 0) << "the hole";
    EXPECT_EQ(At(t, 48, 30).a, 255) << "the rim";
    EXPECT_EQ(At(t, 48, 2).a, 255) << "the top tooth";
    // Between the first two teeth (22.5 degrees clockwise from the top) the outer ring is clear.
    const float a = -eng::kPi / 2 + eng::kPi / 8;
    EXPECT_EQ(At(t, int(48 + 44 * std::cos(a)), int(48 + 44 * std::sin(a))).a, 0) << "a gap between teeth";
}

}  // namespace
