#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace platform {

// Draws on the page's canvas with its 2D context: textures become cached image canvases (sent
// again when their version changes), shapes the canvas's own paths, text is its fillText.
class WebRenderer : public eng::Renderer {
public:
    void BeginFrame(int width, int height, eng::Color clear) override;
    void Draw(const eng::DrawItem& item) override;
    void EndFrame() override;
    float TextWidth(std::string_view line, int pixelSize, bool bold) override;
    float TextLineHeight(int pixelSize, bool bold) override;
    int TextMetricsId() const override { return 3; }

private:
    void DrawShape(const eng::DrawItem& item);
    void DrawTexture(const eng::DrawItem& item, const eng::Texture* texture);

    std::unordered_map<uint32_t, uint32_t> uploaded_;  // texture uid -> version sent
};

// Sets eng::Screen to the canvas's size in the screen's own pixels (its CSS size times the
// device pixel ratio, at most 3), where the renderer draws and measures text and WebInput
// reports the pointer. Called before each frame, so a resize or a zoom shows at once.
void FitScreenToCanvas();

}  // namespace platform
