#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace platform {

// Draws nothing; counts draw calls and keeps the last frame's items for tests and tools.
class HeadlessRenderer : public eng::Renderer {
public:
    void BeginFrame(int width, int height, eng::Color clear) override;
    void Draw(const eng::DrawItem& item) override;
    void EndFrame() override;
    // The typeface's own advance widths, so layouts here match a window's closely.
    float TextWidth(std::string_view line, int pixelSize, bool bold) override;
    float TextLineHeight(int pixelSize, bool bold) override;
    int TextMetricsId() const override { return 1; }

    const std::vector<eng::DrawItem>& lastFrame() const { return last_; }
    uint64_t frames() const { return frames_; }
    uint64_t totalDraws() const { return total_; }
    // Keeping the items costs time; benchmarks count only.
    void setKeepItems(bool keep) { keep_ = keep; }

private:
    std::vector<eng::DrawItem> current_, last_;
    uint64_t frames_ = 0, total_ = 0;
    bool keep_ = true;
};

}  // namespace platform
