/*
 * Collects each frame's draw items in one list and publishes it when the frame ends, while text is
 * measured by the engine's approximate metrics.
 */
#include "platform/headless/HeadlessRenderer.h"

#include "engine/render/TextMetrics.h"

namespace platform {

void HeadlessRenderer::BeginFrame(int, int, eng::Color) { current_.clear(); }
void HeadlessRenderer::Draw(const eng::DrawItem& item) {
    ++total_;
    if (keep_) current_.push_back(item);
}
void HeadlessRenderer::EndFrame() {
    ++frames_;
    // The finished frame becomes the last one; the older list is swapped back in and emptied by
    // the next BeginFrame.
    last_.swap(current_);
}

float HeadlessRenderer::TextWidth(std::string_view line, int pixelSize, bool bold) {
    return eng::ApproxText::Width(line, pixelSize, bold);
}
float HeadlessRenderer::TextLineHeight(int pixelSize, bool) { return eng::ApproxText::LineHeight(pixelSize); }

}  // namespace platform
