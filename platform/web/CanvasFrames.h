#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace platform {

// A rectangle of whole canvas pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Add(const PixelBox& o);  // grows to cover `o` too
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

// How the page sets text at a pixel size: the distance from one line to the next, and how far
// its glyphs may reach past the lines' advance widths and steps.
int TextLineStep(int pixelSize);
int TextPadding(int pixelSize);

// Where an upright picture or shape goes on whole pixels: its filled share of the width from
// the nearest pixel edges, so a part redrawn later meets the rest without a seam and a shape
// drawn again at the same size is the same picture.
PixelBox UprightPixels(const eng::Rect& dst, float fill);

// An item as the page draws it, so that frames differing only below a pixel compare equal and
// draw nothing: an upright picture or shape on its whole pixels, an upright text's box shrunk
// to the point its alignment hangs it from, its size the whole pixel size it is set in. False
// (and `placed` untouched) for an item drawn as it is.
bool PlaceOnPixels(const eng::DrawItem& item, eng::DrawItem& placed);

// What the page's canvas is asked to do: WebRenderer's script side, or a recorder in tests.
// Drawing happens inside an area: the target is clipped to it and the area filled with the
// clear colour first. The layer is an off-screen canvas of the screen's size holding the
// lowest items of the frame, the ones that stay put.
class CanvasSink {
public:
    enum class Target { Screen, Layer };
    virtual ~CanvasSink() = default;
    virtual void Resize(int width, int height) = 0;  // the canvas's picture and the layer are lost
    virtual void Upload(const eng::Texture& texture) = 0;  // before its first draw, and after a change
    virtual void Release(uint32_t uid) = 0;
    virtual void BeginArea(Target target, const PixelBox& area, eng::Color clear) = 0;
    virtual void DrawLayer() = 0;  // the layer's pixels of the area, onto the screen
    virtual void Draw(const eng::DrawItem& item) = 0;
    virtual void EndArea() = 0;
    virtual void DropLayer() = 0;
};

// Turns the engine's frames into as little canvas work as gives the same picture. The canvas
// keeps its picture between frames, so:
// - a frame that would draw what is on screen is not drawn at all;
// - a frame that differs is drawn only inside the box around what changed (the items that
//   differ, where they were and where they are), and there only the items that reach into it;
// - the items at the bottom of the frame that stay put while others move (backdrops, the board)
//   are drawn once into the layer, and a changed area starts from a copy of it.
class CanvasFrames {
public:
    // The width of one line of text in pixels, as the canvas draws it.
    using Measure = std::function<float(std::string_view line, int pixelSize, bool bold)>;
    // `tile`: the side of the layer's tiles, in pixels.
    CanvasFrames(CanvasSink& sink, Measure measure, int tile = 256);

    void Begin(int width, int height, eng::Color clear);
    void Add(const eng::DrawItem& item);
    void End();
    // The canvas lost its picture: the next frame is drawn whole, from nothing.
    void Invalidate() { invalid_ = true; }

    // Where an item can put pixels, antialiased edges included; empty for an item that shows
    // nothing (transparent, no size, no text).
    PixelBox Bounds(const eng::DrawItem& item) const;

    struct Counts {
        uint64_t frames = 0;
        uint64_t skipped = 0;      // identical to the screen: nothing drawn
        uint64_t whole = 0;        // drawn over the whole canvas
        uint64_t partial = 0;      // drawn inside a changed area
        uint64_t layerBuilds = 0;  // the layer made afresh, to be drawn as needed
        uint64_t layerTiles = 0;   // boxes of the layer's tiles drawn
        uint64_t itemsDrawn = 0;   // onto the screen or the layer
        long long pixelsDrawn = 0;  // areas filled, in canvas pixels
    };
    const Counts& counts() const { return counts_; }
    // The last frame differed from the one before it (whether or not it showed).
    bool lastChanged() const { return lastChanged_; }
    size_t layerItems() const { return layerCount_; }

    // A texture no frame has held for this many frames is released on the page.
    static constexpr uint64_t kUnusedFramesBeforeRelease = 600;

private:
    struct Entry : eng::KeptItem {
        PixelBox box;  // where it can put pixels; compared items are the same without it
    };
    void DrawArea(const PixelBox& area);
    void BuildLayer(size_t count);
    void FillLayer(const PixelBox& area);
    void DrawEntry(const Entry& e);
    void ReleaseUnused();

    CanvasSink& sink_;
    Measure measure_;
    // This frame's items, and what is on screen. While a frame matches the screen item for item
    // nothing is copied: `matched_` counts how far it does.
    std::vector<Entry> items_, shown_;
    size_t matched_ = 0;
    bool matching_ = true;
    int width_ = 0, height_ = 0, shownWidth_ = -1, shownHeight_ = -1;
    eng::Color clear_, shownClear_;
    bool invalid_ = true;
    bool lastChanged_ = false;
    size_t layerCount_ = 0;  // shown_'s first layerCount_ items are in the layer
    struct Change {
        uint64_t frame;
        size_t prefix;  // the items at the bottom that stayed as they were
    };
    std::deque<Change> changes_;  // the changed frames of the last second
    uint64_t lastBuild_ = 0;
    int tile_, tilesX_ = 0, tilesY_ = 0;
    std::vector<bool> tileDrawn_;  // the layer's tiles, row by row
    std::unordered_map<uint32_t, uint32_t> uploaded_;  // uid -> version on the page
    std::unordered_map<uint32_t, uint64_t> lastSeen_;  // uid -> the last frame that held it
    Counts counts_;
};

}  // namespace platform
