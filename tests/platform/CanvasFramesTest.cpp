#include "platform/web/CanvasFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::CanvasFrames;
using platform::CanvasSink;
using platform::PixelBox;

// Text of this model typeface is 0.6 of its size wide per character.
float Measure(std::string_view line, int px, bool bold) { return float(line.size()) * float(px) * (bold ? 0.65f : 0.6f); }

struct Pixel {
    float r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};

// A canvas small enough to check pixel by pixel: an item covers the pixels whose centres lie
// inside it (a quad's rectangle, a text's block of lines), rotated about the box's centre, and
// blends its colour over them. The planner's boxes must hold all of that.
class PixelCanvas : public CanvasSink {
public:
    int width = 0, height = 0;
    std::vector<Pixel> screen, layer;
    std::vector<PixelBox> areas;  // screen areas begun, in order
    std::vector<uint32_t> uploads, releases;
    int draws = 0, layerCopies = 0, resizes = 0, layerDrops = 0;

    void Resize(int w, int h) override {
        width = w;
        height = h;
        screen.assign(size_t(w * h), Pixel{0.5f, 0.5f, 0.5f});  // whatever: it must all be drawn over
        layer.clear();
        ++resizes;
    }
    void Upload(const eng::Texture& t) override { uploads.push_back(t.uid()); }
    void Release(uint32_t uid) override { releases.push_back(uid); }
    void BeginArea(Target t, const PixelBox& a, eng::Color clear) override {
        EXPECT_FALSE(target_) << "areas do not nest";
        // A new layer holds nothing in particular: what is not drawn into it must never show.
        if (t == Target::Layer && layer.empty()) layer.assign(size_t(width * height), Pixel{0.9f, 0.1f, 0.9f});
        target_ = t == Target::Layer ? &layer : &screen;
        area_ = a;
        if (t == Target::Screen) areas.push_back(a);
        EXPECT_GE(a.x0, 0);
        EXPECT_GE(a.y0, 0);
        EXPECT_LE(a.x1, width);
        EXPECT_LE(a.y1, height);
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) (*target_)[size_t(y * width + x)] = {clear.r, clear.g, clear.b};
    }
    void DrawLayer() override {
        ASSERT_EQ(target_, &screen);
        ASSERT_FALSE(layer.empty()) << "a layer copied before it was drawn";
        ++layerCopies;
        for (int y = area_.y0; y < area_.y1; ++y)
            for (int x = area_.x0; x < area_.x1; ++x) screen[size_t(y * width + x)] = layer[size_t(y * width + x)];
    }
    void Draw(const eng::DrawItem& it) override {
        ASSERT_TRUE(target_);
        ++draws;
        Paint(*target_, area_, it);
    }
    void EndArea() override { target_ = nullptr; }
    void DropLayer() override {
        layer.clear();
        ++layerDrops;
    }

    // The picture of a whole frame drawn from nothing.
    std::vector<Pixel> Reference(const std::vector<eng::DrawItem>& items, eng::Color clear) const {
        std::vector<Pixel> out(size_t(width * height), Pixel{clear.r, clear.g, clear.b});
        for (const auto& it : items) Paint(out, {0, 0, width, height}, it);
        return out;
    }

private:
    void Paint(std::vector<Pixel>& into, const PixelBox& clip, const eng::DrawItem& it) const {
        // A gradient as its first corner's colour at its most opaque corner's alpha: only where it
        // reaches matters here.
        eng::Color colour = it.color;
        if (it.kind == eng::DrawItem::Kind::Gradient) {
            colour = it.corners[0];
            for (const eng::Color& k : it.corners) colour.a = std::max(colour.a, k.a);
        }
        if (colour.a <= 0) return;
        float cx = it.dst.x + it.dst.w / 2, cy = it.dst.y + it.dst.h / 2;
        float left = -it.dst.w / 2, right = it.dst.w / 2, top = -it.dst.h / 2, bottom = it.dst.h / 2;
        if (it.kind == eng::DrawItem::Kind::Text) {
            if (it.text.empty()) return;
            int px = int(it.fontSize + 0.5f);
            float widest = 0;
            int lines = 1;
            size_t at = 0;
            for (size_t end; (end = it.text.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
                widest = std::max(widest, Measure(std::string_view(it.text).substr(at, end - at), px, it.bold));
            widest = std::max(widest, Measure(std::string_view(it.text).substr(at), px, it.bold));
            left = it.align == eng::TextAlign::Left ? -it.dst.w / 2 : it.align == eng::TextAlign::Right ? it.dst.w / 2 - widest : -widest / 2;
            right = left + widest;
            bottom = float(lines * platform::TextLineStep(px)) / 2;
            top = -bottom;
        }
        float a = -it.rotation * eng::kPi / 180, c = std::cos(a), s = std::sin(a);
        for (int y = clip.y0; y < clip.y1; ++y)
            for (int x = clip.x0; x < clip.x1; ++x) {
                // Into the box's own frame: the inverse of the rotation about its centre.
                float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                float u = dx * c + dy * s, v = -dx * s + dy * c;
                if (u < left || u >= right || v < top || v >= bottom) continue;
                Pixel& p = into[size_t(y * width + x)];
                float k = colour.a;
                p = {p.r + (colour.r - p.r) * k, p.g + (colour.g - p.g) * k, p.b + (colour.b - p.b) * k};
            }
    }
    std::vector<Pixel>* target_ = nullptr;
    PixelBox area_;
};

eng::DrawItem Quad(float x, float y, float w, float h, eng::Color c, float rotation = 0) {
    eng::DrawItem it;
    it.dst = {x, y, w, h};
    it.color = c;
    it.rotation = rotation;
    return it;
}

eng::DrawItem Text(std::string text, float x, float y, float w, float h, eng::Color c, eng::TextAlign align, float rotation = 0) {
    eng::DrawItem it;
    it.kind = eng::DrawItem::Kind::Text;
    it.text = std::move(text);
    it.dst = {x, y, w, h};
    it.color = c;
    it.align = align;
    it.fontSize = 12;
    it.rotation = rotation;
    return it;
}

struct Fixture {
    PixelCanvas canvas;
    CanvasFrames frames{canvas, Measure, 16};  // tiles small enough that a frame has several
    eng::Color clear{0.1f, 0.2f, 0.3f, 1};
    void Show(const std::vector<eng::DrawItem>& items, int w = 64, int h = 48) {
        frames.Begin(w, h, clear);
        for (const auto& it : items) frames.Add(it);
        frames.End();
    }
};

// Whatever changes between frames, and however little is drawn, the screen ends as a frame
// drawn whole from nothing: quads and texts that move, turn, fade, come and go, above and
// below the parts that stay, with the layer under them built and dropped along the way.
TEST(CanvasFrames, EveryFrameShowsWhatAWholeDrawWouldShow) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        Fixture f;
        std::mt19937 rng(seed);
        auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto random = [&]() {
            eng::Color c{uni(0, 1), uni(0, 1), uni(0, 1), pick(4) == 0 ? 1.0f : uni(0, 1)};
            float rot = pick(3) == 0 ? uni(-180, 180) : 0;
            if (pick(6) == 0) {
                eng::DrawItem g = Quad(uni(-8, 60), uni(-8, 44), uni(0.5f, 30), uni(0.5f, 20), {1, 1, 1, 0}, rot);
                g.kind = eng::DrawItem::Kind::Gradient;  // its own colour is transparent: the corners count
                g.corners = {c, eng::Color{0, 0, 0, 0}, c, eng::Color{0, 0, 0, 0}};
                return g;
            }
            if (pick(4) == 0)
                return Text(pick(2) ? "ab" : "abc\nd", uni(-8, 60), uni(-8, 44), uni(2, 20), uni(2, 10), c,
                            eng::TextAlign(pick(3)), rot);
            return Quad(uni(-8, 60), uni(-8, 44), uni(0.5f, 30), uni(0.5f, 20), c, rot);
        };
        // A backdrop and a board that stay, then the items that move.
        std::vector<eng::DrawItem> items = {Quad(0, 0, 64, 48, {0.3f, 0.3f, 0.3f, 1}), Quad(4, 4, 40, 30, {0.6f, 0.2f, 0.2f, 1}),
                                            Quad(6, 6, 12, 12, {0.2f, 0.6f, 0.2f, 0.5f}), Quad(30, 10, 8, 20, {0.9f, 0.9f, 0.2f, 1}),
                                            Quad(10, 20, 20, 4, {0.2f, 0.2f, 0.9f, 1}, 30)};
        for (int i = 0; i < 8; ++i) items.push_back(random());
        for (int frame = 0; frame < 300; ++frame) {
            int what = pick(10);
            size_t lowest = frame < 150 ? 5 : 0;  // first with a steady bottom, then none
            size_t i = lowest + size_t(pick(int(items.size() - lowest)));
            if (what == 0 && items.size() > lowest + 1) items.erase(items.begin() + long(i));
            else if (what == 1) items.insert(items.begin() + long(i), random());
            else if (what == 2) items[i] = random();
            else if (what == 3) items[i].color.a = pick(3) == 0 ? 0.0f : uni(0, 1);
            else if (what <= 6) items[i].dst.x += uni(-3, 3), items[i].dst.y += uni(-3, 3);
            else if (what == 7) items[i].rotation += uni(-20, 20);
            // else: the same frame again
            f.Show(items);
            ASSERT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear)) << "seed " << seed << ", frame " << frame;
        }
        const CanvasFrames::Counts& n = f.frames.counts();
        EXPECT_GT(n.skipped, 0u) << seed;
        EXPECT_GT(n.layerBuilds, 0u) << seed;
        EXPECT_EQ(n.whole, 1u) << "only the first frame is drawn whole, seed " << seed;
        EXPECT_LT(n.pixelsDrawn, 300LL * 64 * 48 / 2) << "most of every frame was left as it was, seed " << seed;
    }
}

TEST(CanvasFrames, AStillFrameDrawsNothing) {
    Fixture f;
    std::vector<eng::DrawItem> items = {Quad(0, 0, 64, 48, {1, 0, 0, 1}), Text("PLAY", 10, 10, 30, 10, {1, 1, 1, 1}, eng::TextAlign::Center)};
    f.Show(items);
    int draws = f.canvas.draws;
    for (int i = 0; i < 100; ++i) f.Show(items);
    EXPECT_EQ(f.canvas.draws, draws);
    EXPECT_EQ(f.canvas.areas.size(), 1u);
    EXPECT_EQ(f.frames.counts().skipped, 100u);
    // A change nobody can see (a transparent item moving) draws nothing either.
    items.push_back(Quad(5, 5, 5, 5, {1, 1, 1, 0}));
    f.Show(items);
    items.back().dst.x = 20;
    f.Show(items);
    EXPECT_EQ(f.canvas.draws, draws);
}

// A small change redraws the box around where the item was and where it is, and there only
// the items that reach into it.
TEST(CanvasFrames, AChangeDrawsOnlyAroundIt) {
    Fixture f;
    std::vector<eng::DrawItem> items = {Quad(0, 0, 64, 48, {0.5f, 0.5f, 0.5f, 1}), Quad(40, 30, 10, 10, {0, 0, 1, 1}),
                                        Quad(10, 10, 4, 4, {1, 0, 0, 1})};
    f.Show(items);
    items[2].dst.x = 12;
    int before = f.canvas.draws;
    f.Show(items);
    ASSERT_EQ(f.canvas.areas.size(), 2u);
    EXPECT_EQ(f.canvas.areas[1], (PixelBox{9, 9, 17, 15})) << "old and new place, a pixel of edge around";
    EXPECT_EQ(f.canvas.draws - before, 2) << "the backdrop and the square; the far one stays";
    EXPECT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear));
}

// Of a frame with as many items as the last, only those that differ count: a still item
// between two changed ones in the drawing order does not widen the area.
TEST(CanvasFrames, OnlyTheItemsThatDifferWidenTheArea) {
    Fixture f;
    std::vector<eng::DrawItem> items = {Quad(0, 0, 64, 48, {0.5f, 0.5f, 0.5f, 1}), Quad(2, 2, 4, 4, {1, 0, 0, 1}),
                                        Quad(30, 30, 20, 10, {0, 1, 0, 1}), Quad(10, 2, 4, 4, {0, 0, 1, 1})};
    f.Show(items);
    items[1].color = {1, 1, 0, 1};
    items[3].color = {0, 1, 1, 1};
    f.Show(items);
    ASSERT_EQ(f.canvas.areas.size(), 2u);
    EXPECT_EQ(f.canvas.areas[1], (PixelBox{1, 1, 15, 7}));
    EXPECT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear));
}

// While the top of the frame changes, the steady bottom goes into the layer once; later
// frames copy it instead of drawing those items again, until one of them changes.
TEST(CanvasFrames, TheSteadyBottomIsDrawnOnceIntoTheLayer) {
    Fixture f;
    std::vector<eng::DrawItem> items;
    for (int i = 0; i < 10; ++i) items.push_back(Quad(float(i * 6), 0, 6, 48, {0.1f * float(i), 0.5f, 0.5f, 1}));
    items.push_back(Quad(0, 20, 8, 8, {1, 1, 1, 1}));
    f.Show(items);
    for (int frame = 1; frame <= 10; ++frame) {
        items.back().dst.x = float(frame * 4);
        f.Show(items);
    }
    EXPECT_EQ(f.frames.counts().layerBuilds, 1u);
    EXPECT_EQ(f.frames.layerItems(), 10u);
    int draws = f.canvas.draws, copies = f.canvas.layerCopies;
    items.back().dst.x = 50;
    f.Show(items);
    EXPECT_EQ(f.canvas.draws - draws, 1) << "the moving square alone, over a copy of the layer";
    EXPECT_EQ(f.canvas.layerCopies - copies, 1);
    items[3].color = {1, 0, 0, 1};  // the bottom changes: the layer no longer holds
    f.Show(items);
    EXPECT_EQ(f.canvas.layerDrops, 1);
    EXPECT_EQ(f.frames.layerItems(), 0u);
    EXPECT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear));
}

// An item low in the frame that moves every so often (a bar at each turn) stays out of the
// layer while something above it animates, rather than having the layer drawn afresh each time
// it moves.
TEST(CanvasFrames, AnItemThatMovesNowAndThenStaysOutOfTheLayer) {
    Fixture f;
    std::vector<eng::DrawItem> items;
    for (int i = 0; i < 10; ++i) items.push_back(Quad(float(i * 6), 0, 6, 48, {0.1f * float(i), 0.5f, 0.5f, 1}));
    items.push_back(Quad(0, 40, 12, 4, {1, 0, 0, 1}));  // the bar
    items.push_back(Quad(0, 20, 8, 8, {1, 1, 1, 1}));   // pulsing on top
    f.Show(items);
    for (int frame = 1; frame <= 300; ++frame) {
        items.back().dst.x = float(frame % 50);
        if (frame % 20 == 0) items[10].dst.x = float(frame % 40);
        f.Show(items);
    }
    // Until the bar first moves nothing tells it from the rest: the first layer may hold it.
    EXPECT_LE(f.frames.counts().layerBuilds, 2u);
    EXPECT_LE(f.canvas.layerDrops, 1);
    EXPECT_EQ(f.frames.layerItems(), 10u);
    EXPECT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear));
}

TEST(CanvasFrames, ANewSizeOrColourDrawsTheWholeFrame) {
    Fixture f;
    std::vector<eng::DrawItem> items = {Quad(2, 2, 10, 10, {1, 0, 0, 1})};
    f.Show(items);
    f.Show(items, 80, 60);
    EXPECT_EQ(f.canvas.resizes, 2);
    EXPECT_EQ(f.canvas.areas.back(), (PixelBox{0, 0, 80, 60}));
    f.clear = {0, 0, 0, 1};
    f.Show(items, 80, 60);
    EXPECT_EQ(f.canvas.areas.back(), (PixelBox{0, 0, 80, 60}));
    EXPECT_TRUE(f.canvas.screen == f.canvas.Reference(items, f.clear));
    f.frames.Invalidate();  // the page lost the picture
    f.Show(items, 80, 60);
    EXPECT_EQ(f.canvas.areas.size(), 4u);
    EXPECT_EQ(f.frames.counts().whole, 4u);
}

// A texture is sent before its first draw and after it changes; one that no frame has held
// for a while is released on the page, and sent again should it come back.
TEST(CanvasFrames, TexturesAreSentOnceAndReleasedWhenGone) {
    Fixture f;
    auto texture = std::make_shared<eng::Texture>(2, 2);
    eng::DrawItem pic = Quad(4, 4, 8, 8, {1, 1, 1, 1});
    pic.texture = texture.get();
    std::vector<eng::DrawItem> items = {pic};
    for (int i = 0; i < 5; ++i) f.Show(items);
    EXPECT_EQ(f.canvas.uploads, (std::vector<uint32_t>{texture->uid()}));
    texture->Touch();
    f.Show(items);
    EXPECT_EQ(f.canvas.uploads.size(), 2u) << "a new version is sent again";
    for (uint64_t i = 0; i < CanvasFrames::kUnusedFramesBeforeRelease; ++i) f.Show(items);
    EXPECT_TRUE(f.canvas.releases.empty()) << "still on screen";
    for (uint64_t i = 0; i < CanvasFrames::kUnusedFramesBeforeRelease + 60; ++i) f.Show({});
    EXPECT_EQ(f.canvas.releases, (std::vector<uint32_t>{texture->uid()}));
    f.Show(items);
    EXPECT_EQ(f.canvas.uploads.size(), 3u);
}

// A shape's overlay (the details drawn over it) is a texture of its own: sent before the shape
// is first drawn, again at a new version, a changed version redraws the shape, and it is kept
// while the shape shows.
TEST(CanvasFrames, AShapesOverlayIsSentKeptAndFollowedLikeATexture) {
    Fixture f;
    auto overlay = std::make_shared<eng::Texture>(2, 2);
    eng::DrawItem box = Quad(4, 4, 8, 8, {1, 1, 1, 1});
    box.shape.kind = eng::Shape::Kind::Box;
    box.shape.width = box.shape.height = 8;
    box.shape.fill = {1, 0, 0, 1};
    box.overlay = overlay.get();
    const std::vector<eng::DrawItem> items = {box};
    f.Show(items);
    EXPECT_EQ(f.canvas.uploads, (std::vector<uint32_t>{overlay->uid()})) << "sent before the shape is drawn";
    int draws = f.canvas.draws;
    f.Show(items);
    EXPECT_EQ(f.canvas.draws, draws) << "a still shape draws nothing";
    overlay->Touch();
    f.Show(items);
    EXPECT_EQ(f.canvas.uploads.size(), 2u) << "a new version is sent again";
    EXPECT_GT(f.canvas.draws, draws) << "and the shape under it drawn again";
    for (uint64_t i = 0; i < CanvasFrames::kUnusedFramesBeforeRelease + 60; ++i) f.Show(items);
    EXPECT_TRUE(f.canvas.releases.empty()) << "kept while the shape shows";
}

// An upright shape goes on whole pixels: it stays inside the box the planner redraws for it,
// and moving it by a fraction keeps its size in pixels, so the page can keep its picture.
TEST(CanvasFrames, AnUprightShapeGoesOnWholePixelsInsideItsBounds) {
    struct Case {
        float x, y, w, h, fill;
    };
    const Case cases[] = {{10.3f, 4.2f, 20.4f, 7.5f, 1}, {10.5f, 4.5f, 20.5f, 7.5f, 1}, {-3.7f, -0.5f, 9.49f, 2.51f, 1},
                          {0.49f, 0.5f, 0.6f, 0.6f, 1},   {5.5f, 5.5f, 30, 8, 0.37f},    {5.5f, 5.5f, 30, 8, 1.5f}};
    Fixture f;
    for (const Case& c : cases) {
        const PixelBox box = platform::UprightPixels({c.x, c.y, c.w, c.h}, c.fill);
        const PixelBox bounds = f.frames.Bounds(Quad(c.x, c.y, c.w, c.h, {1, 1, 1, 1}));
        EXPECT_GE(box.x0, bounds.x0) << c.x;
        EXPECT_GE(box.y0, bounds.y0) << c.y;
        EXPECT_LE(box.x1, bounds.x1) << c.x << " + " << c.w;
        EXPECT_LE(box.y1, bounds.y1) << c.y << " + " << c.h;
        EXPECT_EQ(box.x1 - box.x0, int(std::floor(c.w * std::clamp(c.fill, 0.0f, 1.0f) + 0.5f))) << "the filled share";
        for (float dx : {0.1f, 0.25f, 0.5f, 0.75f}) {
            const PixelBox moved = platform::UprightPixels({c.x + dx, c.y + dx, c.w, c.h}, c.fill);
            EXPECT_EQ(moved.x1 - moved.x0, box.x1 - box.x0) << c.x << " moved by " << dx;
            EXPECT_EQ(moved.y1 - moved.y0, box.y1 - box.y0) << c.y << " moved by " << dx;
        }
    }
    EXPECT_TRUE(platform::UprightPixels({std::nanf(""), 0, 4, 4}, 1).empty()) << "a box nowhere is drawn nowhere";
}

// What the page draws of an item, as the planner compares it: moves below a pixel (a beat at
// its slowest) leave it the same, and a text's box still covers where its lines go.
TEST(CanvasFrames, ItemsGoOnWholePixelsAsThePageDrawsThem) {
    auto placed = [](eng::DrawItem it) {
        eng::DrawItem out;
        return platform::PlaceOnPixels(it, out) ? out : it;
    };
    eng::DrawItem shape = Quad(10.2f, 4.3f, 20.1f, 8.2f, {1, 1, 1, 1});
    shape.shape.kind = eng::Shape::Kind::Box;
    eng::DrawItem nudged = shape;
    nudged.dst = {10.4f, 4.1f, 19.9f, 8.4f};
    EXPECT_EQ(placed(shape), placed(nudged)) << "the same whole pixels";
    EXPECT_EQ(placed(shape).dst, (eng::Rect{10, 4, 20, 8}));
    nudged.dst.w = 20.6f;
    EXPECT_NE(placed(shape), placed(nudged)) << "a pixel wider";
    eng::DrawItem half = shape;
    half.fill = 0.5f;
    EXPECT_EQ(placed(half).dst, (eng::Rect{10, 4, 10, 8})) << "a partly filled shape as wide as its filled part";
    EXPECT_EQ(placed(half).fill, 1.0f);
    auto overlay = std::make_shared<eng::Texture>(2, 2);
    half.overlay = overlay.get();
    EXPECT_EQ(placed(half), half) << "a picture stretched over it keeps the whole box";
    eng::DrawItem turned = shape;
    turned.rotation = 10;
    EXPECT_EQ(placed(turned), turned);

    Fixture f;
    for (eng::TextAlign align : {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right}) {
        eng::DrawItem text = Text("play", 20.3f, 10.1f, 30.2f, 9.6f, {1, 1, 1, 1}, align);
        text.fontSize = 11.8f;
        const eng::DrawItem at = placed(text);
        EXPECT_EQ(at.fontSize, 12.0f);
        EXPECT_EQ(f.frames.Bounds(at), f.frames.Bounds(text)) << "its lines go where they went, " << int(align);
        eng::DrawItem wider = text;  // a centred text in a box grown about its middle stays put
        wider.dst = {text.dst.x - 1, text.dst.y - 0.5f, text.dst.w + 2, text.dst.h + 1};
        wider.fontSize = 12.2f;
        if (align == eng::TextAlign::Center) EXPECT_EQ(placed(wider), at);
        else EXPECT_NE(placed(wider), at) << int(align);
    }
}

}  // namespace
