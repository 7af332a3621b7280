#include "platform/headless/HeadlessRenderer.h"

namespace platform {

void HeadlessRenderer::BeginFrame(int, int, eng::Color) { current_.clear(); }
void HeadlessRenderer::Draw(const eng::DrawItem& item) {
    ++total_;
    if (keep_) current_.push_back(item);
}
void HeadlessRenderer::EndFrame() {
    ++frames_;
    last_.swap(current_);
}

}  // namespace platform
