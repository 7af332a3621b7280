/*
 * Draws small scenes through the SDL renderer and checks the pixels that come out. Helpers build
 * draw items and textures, DrawFrame sends them through one begin, draw and end cycle, and PixelAt
 * reads the result. All tests but the frame-skipping one draw into an SdlScreenshot; that one puts
 * an SdlRenderer over a software SDL renderer it owns. Where pixels can't tell how the work was
 * done, the tests read the renderer's counters of copies, uploads and frames.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlScreenshot.h"
#include "tests/engine/TempFolder.h"

namespace {
using eng::Color;
using eng::DrawItem;
using Rgb = std::array<int, 3>;

constexpr int kW = 120, kH = 80;
constexpr Color kClear{0, 0, 0, 1};

// The surface must have four bytes per pixel in RGBA order, and the point must lie inside it, as
// nothing is checked here. Rows are stepped by pitch because SDL may pad them: with a pitch of
// 480, (5, 5) starts at byte 5 * 480 + 5 * 4 = 2420. Alpha is dropped.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;  // RGBA bytes
    return {p[0], p[1], p[2]};
}

// The item holds a bare pointer to the texture, so the caller must keep the texture alive until
// the frame is drawn.
DrawItem Quad(eng::Rect dst, Color c, const eng::Texture* tex = nullptr) {
    DrawItem d;
    d.dst = dst;
    d.color = c;
    d.texture = tex;
    return d;
}

// Font size and colour stay at their defaults, since its user only counts frames and reads no
// pixels.
DrawItem Label(std::string text) {
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.dst = {0, 0, 40, 20};
    d.text = std::move(text);
    return d;
}

std::shared_ptr<eng::Texture> Filled(int w, int h, Color c) {
    auto t = std::make_shared<eng::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    return t;
}

// The frame size is fixed at kW by kH, so the shape test, with its wider surface, makes these
// three calls itself.
void DrawFrame(eng::Renderer& r, std::initializer_list<DrawItem> items) {
    r.BeginFrame(kW, kH, kClear);
    for (auto& i : items) r.Draw(i);
    r.EndFrame();
}

class SdlRendererTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so SDL needs no display; the 1 overrides a driver
    // already set in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(SdlRendererTest, ScreenshotIsAPngOfTheScreenSizeWithYDown) {
    platform::SdlScreenshot shot(kW, kH, nullptr);
    ASSERT_TRUE(shot.ok()) << shot.error();
    DrawFrame(shot.renderer(), {Quad({0, 0, 40, 20}, {1, 0, 0, 1})});
    // A folder of its own: other runs of this test (other builds, ctest -j, the shuffled run) may be writing too.
    enginetest::TempFolder dir("marrowfen-shot");
    ASSERT_TRUE(dir.ok());
    auto path = dir.Path("shot.png");
    std::string error;
    ASSERT_TRUE(shot.SavePng(path, &error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A PNG may load in another pixel layout, such as three bytes per pixel, which PixelAt would
    // misread.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    EXPECT_EQ(PixelAt(rgba, 5, 5), (Rgb{255, 0, 0})) << "the quad is at the top-left corner";
    // Row 75 is far below the 20-pixel quad; an image saved upside down would be red here and
    // black at row 5.
    EXPECT_EQ(PixelAt(rgba, 5, kH - 5), (Rgb{0, 0, 0}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    EXPECT_FALSE(shot.SavePng("/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// Each case draws one item over black and probes two points: one that must be covered,
// one that must not be.
struct QuadCase {
    const char* name;
    DrawItem item;
    int inX, inY, outX, outY;
    Rgb colour;
};

TEST_F(SdlRendererTest, QuadsHonourFillRotationAndAlpha) {
    auto white = Filled(8, 8, {1, 1, 1, 1});
    auto half = Filled(8, 8, {1, 1, 1, 1});
    // Stretched to 80 pixels wide, the texture turns transparent from x = 40, so the probe at 20
    // is white and the one at 60 shows the clear colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) half->SetPixel(x, y, {1, 1, 1, 0});  // right half transparent
    DrawItem fill = Quad({10, 10, 80, 20}, {0, 1, 0, 1}, white.get());
    // Half of 80 pixels from x = 10 ends at x = 50, between the probes at 30 and 70. The quarter
    // fill below ends at x = 30, between 20 and 40.
    fill.fill = 0.5f;
    DrawItem solidFill = Quad({10, 10, 80, 20}, {0, 0, 1, 1});
    solidFill.fill = 0.25f;
    DrawItem turned = Quad({20, 35, 80, 10}, {1, 1, 1, 1});  // wide bar centred at (60, 40)
    // The probe (80, 20) is 20 right of and 20 above the centre, about 28 pixels along a bar that
    // reaches 40 each way. (80, 60) is its mirror image, where a turn the other way would put the
    // bar.
    turned.rotation = 45;
    DrawItem faded = Quad({0, 0, 60, 40}, {1, 1, 1, 0.5f});
    const QuadCase cases[] = {
        {"tinted texture, half filled", fill, 30, 20, 70, 20, {0, 255, 0}},
        {"solid, quarter filled", solidFill, 20, 20, 40, 20, {0, 0, 255}},
        {"turned counter-clockwise on screen: right end up", turned, 80, 20, 80, 60, {255, 255, 255}},
        {"transparent texels show the clear colour", Quad({0, 0, 80, 40}, {1, 1, 1, 1}, half.get()), 20, 20, 60, 20,
         {255, 255, 255}},
        {"half opacity blends", faded, 30, 20, 90, 60, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        // A new surface for each case, so nothing drawn by an earlier one can reach the probes.
        platform::SdlScreenshot shot(kW, kH, nullptr);
        ASSERT_TRUE(shot.ok());
        DrawFrame(shot.renderer(), {c.item});
        Rgb in = PixelAt(shot.surface(), c.inX, c.inY);
        // Blended channels may round either way: half of 255 is 127.5. The outside probe must
        // match exactly, since nothing is drawn there.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(in[size_t(k)], c.colour[size_t(k)], 2) << c.name;
        EXPECT_EQ(PixelAt(shot.surface(), c.outX, c.outY), (Rgb{0, 0, 0})) << c.name << ": outside";
    }
}

// A gradient blends its corners' colours across the quad: red top left, green top right, blue
// bottom right, black bottom left. Turned a half circle, the corners swap places.
TEST_F(SdlRendererTest, GradientsBlendTheirCornersAndTurn) {
    DrawItem g;
    g.kind = DrawItem::Kind::Gradient;
    g.dst = {0, 0, kW, kH};
    g.corners = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{0, 0, 0, 1}};
    // The probes sit slightly inside the corners, where the blend has already begun: red at (2, 2)
    // is about 242, not 255. The tolerance of 24 a channel covers that.
    auto near = [](Rgb got, Rgb want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[size_t(i)] - want[size_t(i)]) > 24) return false;
        return true;
    };
    for (float rotation : {0.0f, 180.0f}) {
        g.rotation = rotation;
        platform::SdlScreenshot shot(kW, kH, nullptr);
        ASSERT_TRUE(shot.ok());
        DrawFrame(shot.renderer(), {g});
        bool turned = rotation != 0;
        Rgb topLeft = PixelAt(shot.surface(), 2, 2), bottomRight = PixelAt(shot.surface(), kW - 3, kH - 3);
        EXPECT_TRUE(near(topLeft, turned ? Rgb{0, 0, 255} : Rgb{255, 0, 0}))
            << rotation << ": " << topLeft[0] << "," << topLeft[1] << "," << topLeft[2];
        EXPECT_TRUE(near(bottomRight, turned ? Rgb{255, 0, 0} : Rgb{0, 0, 255}))
            << rotation << ": " << bottomRight[0] << "," << bottomRight[1] << "," << bottomRight[2];
        // An even blend gives about 64 in each channel. Two plain triangles would fail: along one
        // diagonal the middle mixes only red and blue and has no green, along the other only green
        // and black and has no red.
        Rgb middle = PixelAt(shot.surface(), kW / 2, kH / 2);  // a blend of all four
        EXPECT_TRUE(middle[0] > 20 && middle[1] > 20 && middle[2] > 20 && middle[0] < 200) << rotation;
    }
}

TEST_F(SdlRendererTest, TextureChangesShowUpScaledOrNot) {
    platform::SdlScreenshot shot(kW, kH, nullptr);
    auto tex = Filled(4, 4, {1, 0, 0, 1});
    // Same size as the texture, and stretched (the software path keeps resampled copies).
    auto frame = [&] { DrawFrame(shot.renderer(), {Quad({0, 0, 4, 4}, {1, 1, 1, 1}, tex.get()), Quad({50, 20, 40, 40}, {1, 1, 1, 1}, tex.get())}); };
    frame();
    // The second frame makes sure that a copy kept between frames is already in use before the
    // texture changes.
    frame();
    EXPECT_EQ(PixelAt(shot.surface(), 70, 40), (Rgb{255, 0, 0}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, {0, 0, 1, 1});
    // Marks the texture as changed once its new pixels are complete. The frame-skipping test shows
    // that this call counts as a change even when the pixels stay the same.
    tex->Touch();
    frame();
    EXPECT_EQ(PixelAt(shot.surface(), 1, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(shot.surface(), 70, 40), (Rgb{0, 0, 255}));
}

// A plain colour stretched over a large window (dims, backdrops) is filled, tinted and
// blended like any picture, but keeps no resampled window-sized copy; a real picture does.
TEST_F(SdlRendererTest, PlainColoursAreFilledWithoutScaledCopies) {
    platform::SdlScreenshot shot(kW, kH, nullptr);
    // The counters belong to SdlRenderer, not to the engine's interface, so the cast relies on the
    // screenshot using that class.
    auto& r = static_cast<platform::SdlRenderer&>(shot.renderer());
    auto plain = Filled(4, 4, {1, 1, 1, 0.5f});
    auto frame = [&](const eng::Texture* t) {
        // The red quad covers only the top 40 rows, so y = 10 shows the half-transparent blue over
        // red, about (128, 0, 128), and y = 60 shows it over black, about (0, 0, 128).
        DrawFrame(shot.renderer(), {Quad({0, 0, float(kW), 40}, {1, 0, 0, 1}), Quad({0, 0, float(kW), float(kH)}, {0, 0, 1, 1}, t)});
    };
    for (int i = 0; i < 3; ++i) frame(plain.get());
    EXPECT_EQ(r.scaledCopies(), 0u);
    Rgb over = PixelAt(shot.surface(), 10, 10), alone = PixelAt(shot.surface(), 10, 60);
    EXPECT_NEAR(over[0], 128, 2);  // half of the red below shows through
    EXPECT_NEAR(over[2], 128, 2);
    EXPECT_NEAR(alone[2], 128, 2);
    EXPECT_EQ(alone[0], 0);

    auto picture = Filled(4, 4, {1, 1, 1, 1});
    // One differing texel is enough to stop the texture counting as a plain colour.
    picture->SetPixel(0, 0, {0, 0, 0, 1});
    picture->Touch();
    for (int i = 0; i < 3; ++i) frame(picture.get());
    // Three frames leave one copy, so it is reused and not made again each time.
    EXPECT_EQ(r.scaledCopies(), 1u);
}

// A shape (the level bar's fill, fully round) drawn 300 x 36: painted at that size, it ends in a
// half circle with smooth edges, where its picture stretched would end in a long point.
TEST_F(SdlRendererTest, ShapesArePaintedRoundAtTheSizeTheyAreDrawn) {
    platform::SdlScreenshot shot(kW * 3, kH, nullptr);
    // The radius 9 is half the height of 18, so the ends are half circles. Drawn 36 high, the left
    // cap has radius 18 and its centre at (18, 28).
    auto fill = eng::Shapes::RoundedRect("fill", 64, 18, 9, {0, 1, 0, 1});
    DrawItem d = Quad({0, 10, 300, 36}, {1, 1, 1, 1}, fill->texture.get());
    d.shape = fill->shape;
    shot.renderer().BeginFrame(kW * 3, kH, kClear);
    shot.renderer().Draw(d);
    shot.renderer().EndFrame();
    SDL_Surface* s = shot.surface();
    // This point is about 17 pixels from the cap's centre, so inside the radius of 18. Stretching
    // the picture would widen the cap to about 42 pixels and leave this point outside it.
    EXPECT_EQ(PixelAt(s, 6, 16), (Rgb{0, 255, 0})) << "inside the half-circle cap";
    EXPECT_EQ(PixelAt(s, 0, 10), (Rgb{0, 0, 0})) << "past the corner";
    int soft = 0;  // pixels along the cap's edge that are neither clear nor full
    // The loops cover just the left cap's box, 18 columns by 36 rows, because the straight edges
    // would add nothing to the count.
    for (int y = 10; y < 46; ++y)
        for (int x = 0; x < 18; ++x)
            if (int g = PixelAt(s, x, y)[1]; g > 20 && g < 235) ++soft;
    EXPECT_GT(soft, 10) << "the edge is blended, not stepped";
    EXPECT_EQ(static_cast<platform::SdlRenderer&>(shot.renderer()).uploadedTextures(), 0u)
        << "the picture itself is not needed";
}

TEST_F(SdlRendererTest, WindowRendererSkipsOnlyUnchangedFrames) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    // The inner block ends the SdlRenderer's life before the SDL renderer it draws with is
    // destroyed below.
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        platform::SdlRenderer r(sdl, nullptr, true);
        auto tex = Filled(4, 4, {1, 0, 0, 1});
        DrawItem a = Quad({10, 10, 20, 20}, {1, 1, 1, 1}, tex.get());
        DrawFrame(r, {a});
        DrawFrame(r, {a});
        EXPECT_EQ(r.framesDrawn(), 1u) << "an identical frame is skipped";
        tex->Touch();
        DrawFrame(r, {a});
        EXPECT_EQ(r.framesDrawn(), 2u) << "a texture change is a change";
        DrawItem moved = a;
        moved.dst.x += 0.5f;
        DrawFrame(r, {moved});
        EXPECT_EQ(r.framesDrawn(), 3u) << "half a pixel of motion is a change";
        // Two frames are added here: the first label replaces the quad, and the second differs
        // from the first in its text alone.
        DrawItem one = Label("one"), two = Label("two");
        DrawFrame(r, {one});
        DrawFrame(r, {two});
        EXPECT_EQ(r.framesDrawn(), 5u) << "new text is a change";
        r.Invalidate();
        // The same item as in the frame before, so only the Invalidate call keeps it from being
        // skipped.
        DrawFrame(r, {two});
        EXPECT_EQ(r.framesDrawn(), 6u) << "an exposed window is drawn again";
        // Seven frames were sent so far: six drawn, and only the repeated second one skipped.
        EXPECT_EQ(r.framesSkipped(), 1u);
        DrawItem shape = Quad({10, 10, 20, 20}, {1, 1, 1, 1});
        shape.shape = eng::Shapes::Circle("dot", 16, {1, 0, 0, 1})->shape;
        DrawFrame(r, {shape});
        // Geometry and kind stay the same, so this frame differs from the last only in the shape's
        // fill colour.
        shape.shape.fill = {0, 0, 1, 1};
        DrawFrame(r, {shape});
        EXPECT_EQ(r.framesDrawn(), 8u) << "a shape's change is a change";
    }
    // The software renderer draws into the surface, so it must go first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(SdlRendererTest, TextIsDrawnWhereAligned) {
    platform::SdlFont font;
    std::string error;
    ASSERT_TRUE(font.Open(platform::SdlFont::kRegularPath, platform::SdlFont::kBoldPath, &error)) << error;
    struct Case {
        eng::TextAlign align;
        int litFrom, litTo;  // columns where ink is expected
    };
    // The text box spans the full 120 pixels, so alignment alone decides whether the ink falls in
    // the first or the last 40 columns.
    for (Case c : {Case{eng::TextAlign::Left, 0, 40}, Case{eng::TextAlign::Right, 80, 120}}) {
        platform::SdlScreenshot shot(kW, kH, &font);
        DrawItem d;
        d.kind = DrawItem::Kind::Text;
        d.text = "MM";
        d.fontSize = 24;
        d.align = c.align;
        d.color = {1, 1, 0, 1};
        d.dst = {0, 20, float(kW), 40};
        DrawFrame(shot.renderer(), {d});
        int inside = 0, outside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                Rgb p = PixelAt(shot.surface(), x, y);
                // Yellow text is strong in red, so this keeps solid ink and passes over the
                // background and the faint edges of the letters.
                if (p[0] < 128) continue;
                EXPECT_LT(p[2], 40) << "text keeps its yellow";
                (x >= c.litFrom && x < c.litTo && y >= 20 && y < 60 ? inside : outside)++;
            }
        // Without this lower bound a blank frame would pass, as it has no ink outside either.
        EXPECT_GT(inside, 20) << int(c.align);
        EXPECT_EQ(outside, 0) << int(c.align);
    }
}

}  // namespace
