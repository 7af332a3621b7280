#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// One thing to draw, already in screen pixels (top-left origin, y down), back to front.
struct DrawItem {
    // Gradient: an untextured quad whose colour blends between its corners.
    enum class Kind { Quad, Text, Gradient } kind = Kind::Quad;
    const Texture* texture = nullptr;  // null: a solid rectangle in `color`
    Rect dst;                          // destination rectangle before rotation
    float rotation = 0;                // degrees, counter-clockwise on screen, about the centre
    Color color{1, 1, 1, 1};
    std::string text;
    float fontSize = 16;  // pixels
    TextAlign align = TextAlign::Center;
    bool bold = false;
    float fill = 1;  // horizontal fill fraction of the texture (progress bars)
    // Gradient only: the corners' colours before rotation, top left, top right, bottom right,
    // bottom left (straight alpha).
    std::array<Color, 4> corners{};
    // Quad only: a shape to draw in place of `texture` where the back end can (`texture`
    // still holds the whole picture for those that cannot), tinted by `color`, its `overlay`
    // stretched over it. A shape with no texture (a focus ring) is drawn only by those that can.
    Shape shape;
    const Texture* overlay = nullptr;
    // Every field, so that a renderer comparing frames never misses one added later.
    bool operator==(const DrawItem&) const = default;
};

// An item as a back end keeps it from one frame to the next, to tell whether a frame draws
// what the last one did: the item, and its textures by id and version, since a texture may
// change in place and a freed one's address may be reused.
struct KeptItem {
    DrawItem item;
    uint32_t uid = 0, version = 0;                // the texture's
    uint32_t overlayUid = 0, overlayVersion = 0;  // a shape's overlay's
    KeptItem() = default;
    explicit KeptItem(const DrawItem& it) : item(it) {
        if (it.texture) uid = it.texture->uid(), version = it.texture->version();
        if (it.overlay) overlayUid = it.overlay->uid(), overlayVersion = it.overlay->version();
    }
    // The same item as `it`, its textures as they are now; nothing is copied.
    bool Shows(const DrawItem& it) const {
        if (it.texture ? (uid != it.texture->uid() || version != it.texture->version()) : uid != 0) return false;
        if (it.overlay ? (overlayUid != it.overlay->uid() || overlayVersion != it.overlay->version()) : overlayUid != 0)
            return false;
        return item == it;
    }
    bool operator==(const KeptItem& o) const {
        return uid == o.uid && version == o.version && overlayUid == o.overlayUid && overlayVersion == o.overlayVersion &&
               item == o.item;
    }
};

// Back ends implement this; the engine's render pass calls it once per visible item.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void EndFrame() = 0;

    // Text measures in pixels at a whole pixel size, as Draw would draw the text: the width of
    // one line (no line breaks in it) and the distance from one line to the next. The
    // interface lays text out with these so it fits its box on every back end.
    virtual float TextWidth(std::string_view line, int pixelSize, bool bold) = 0;
    virtual float TextLineHeight(int pixelSize, bool bold) = 0;
    // Renderers with the same id measure alike, so a layout made with one holds for the other.
    virtual int TextMetricsId() const = 0;
};

// Begins the renderer's frame and hands it the world's sprites as draw items; the interface
// comes next, drawn over them, and then the frame's end (Engine::Render does the three).
namespace RenderSystem {
void DrawWorld(Renderer& r);
}

}  // namespace eng
