#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/render/Renderer.h"
#include "platform/sdl/SdlText.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlFont;

// eng::Renderer over an SDL_Renderer (a window's, or a software one on a surface).
// Engine textures are uploaded on first use and again when their version changes; uploads
// that no frame has drawn for a while are dropped, since the engine frees textures silently.
class SdlRenderer : public eng::Renderer {
public:
    // `font` may be null: text is then skipped.
    SdlRenderer(SDL_Renderer* renderer, SdlFont* font, bool present = true);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void BeginFrame(int width, int height, eng::Color clear) override;
    void Draw(const eng::DrawItem& item) override;
    void EndFrame() override;

    size_t uploadedTextures() const { return uploads_.size(); }
    size_t cachedTexts() const { return text_.size(); }

    static constexpr uint64_t kUnusedFramesBeforeDrop = 600;

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* TextureFor(const eng::Texture& t);
    void DrawQuad(const eng::DrawItem& item);
    void DrawText(const eng::DrawItem& item);

    SDL_Renderer* renderer_;
    bool present_;
    SdlText text_;
    std::unordered_map<uint32_t, Upload> uploads_;  // by texture uid, never reused
    uint64_t frame_ = 0;
};

}  // namespace platform
