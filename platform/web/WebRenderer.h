#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Renderer.h"
#include "platform/web/CanvasFrames.h"

namespace platform {

// Draws on the page's canvas with its 2D context, through CanvasFrames: a still frame costs no
// drawing, a changed one only its changed area. Textures become image canvases on the page
// (sent again when their version changes; a picture of one colour is filled instead), tinted
// copies are made once, shapes are the canvas's own paths, and each text is set once into a
// canvas of its own and then copied. Items go on whole pixels, so a change below a pixel (a
// button's beat at its slowest) draws nothing.
class WebRenderer : public eng::Renderer {
public:
    WebRenderer();
    void BeginFrame(int width, int height, eng::Color clear) override;
    void Draw(const eng::DrawItem& item) override;
    void EndFrame() override;
    // Measured once per line, size and weight.
    float TextWidth(std::string_view line, int pixelSize, bool bold) override;
    float TextLineHeight(int pixelSize, bool bold) override;
    int TextMetricsId() const override { return 3; }

    const CanvasFrames::Counts& counts() const { return frames_.counts(); }
    bool drewLastFrame() const { return frames_.lastChanged(); }
    // The next frame is drawn whole, from nothing.
    void Invalidate() { frames_.Invalidate(); }

private:
    class PageCanvas : public CanvasSink {
    public:
        void Resize(int width, int height) override;
        void Upload(const eng::Texture& texture) override;
        void Release(uint32_t uid) override;
        void BeginArea(Target target, const PixelBox& area, eng::Color clear) override;
        void DrawLayer() override;
        void Draw(const eng::DrawItem& item) override;
        void EndArea() override;
        void DropLayer() override;

    private:
        void DrawShape(const eng::DrawItem& item);
    };
    PageCanvas canvas_;
    CanvasFrames frames_;
    eng::DrawItem placed_;  // reused, so placing an item on whole pixels costs no allocation
    std::unordered_map<std::string, float> widths_;
};

// Sets eng::Screen to the canvas's size in the screen's own pixels (its CSS size times the
// device pixel ratio, at most 3), where the renderer draws and measures text and WebInput
// reports the pointer. Called before each frame, so a resize or a zoom shows at once.
void FitScreenToCanvas();

}  // namespace platform
