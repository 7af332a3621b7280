#pragma once
#include <cstdint>
#include <functional>
#include <vector>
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
// On SDL's software renderer, stretching with blending is by far the dearest step, so a
// picture drawn at the same size and tint frame after frame is resampled and tinted once and
// then blitted as it is; shapes are painted there at the size they are drawn, with exact
// edges (its triangles snap to half pixels), and drawn as triangles with soft edges elsewhere.
// A window renderer also keeps the previous frame's list: when a frame would draw exactly
// the same, nothing is drawn or presented, so a still screen costs next to nothing.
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
    // The font's own metrics; without a font (text is skipped then) the typeface's table.
    float TextWidth(std::string_view line, int pixelSize, bool bold) override;
    float TextLineHeight(int pixelSize, bool bold) override;
    int TextMetricsId() const override;

    // Every frame is a picture kept as it is (a screenshot): pictures are resampled and shapes
    // painted at once, instead of once their size holds for a second frame.
    void SetStillPictures(bool still) { still_ = still; }
    // The window lost its picture (exposed, resized): draw the next frame even if unchanged.
    void Invalidate() { invalid_ = true; }
    uint64_t framesDrawn() const { return drawn_; }
    uint64_t framesSkipped() const { return frame_ - drawn_; }
    size_t uploadedTextures() const { return uploads_.size(); }
    size_t scaledCopies() const;
    size_t cachedTexts() const { return text_.size(); }

    static constexpr uint64_t kUnusedFramesBeforeDrop = 600;

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
        bool opaque = false;
        bool uniform = false;  // every pixel alike: drawn as a filled rectangle, never resampled
        uint8_t rgba[4] = {0, 0, 0, 0};
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct ScaledKey {
        uint32_t uid;
        uint32_t size;  // width << 16 | height
        uint32_t tint;  // 0xRRGGBB, baked into the copy
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const {
            return std::hash<uint64_t>()(uint64_t(k.uid) << 32 ^ k.size) ^ (std::hash<uint32_t>()(k.tint) << 1);
        }
    };
    // A shape painted at one size and tint (software renderer).
    struct ShapeKey {
        eng::Shape shape;
        int w, h;
        uint32_t tint;
        bool operator==(const ShapeKey&) const = default;
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& k) const;
    };
    using Recorded = eng::KeptItem;
    void Replay();
    Upload* UploadFor(const eng::Texture& t);
    SDL_Texture* ScaledFor(const eng::Texture& t, int w, int h, uint32_t tint);
    SDL_Texture* PaintedFor(const eng::Shape& s, int w, int h, uint32_t tint);
    template <class Map, class Key>
    Scaled* Sighted(Map& map, const Key& key, bool& recently);
    void DropUnused();
    void DrawQuad(const eng::DrawItem& item);
    void DrawShape(const eng::DrawItem& item);
    void DrawMesh(const eng::DrawItem& item, float w, float h);
    void DrawText(const eng::DrawItem& item);
    void DrawGradient(const eng::DrawItem& item);

    SDL_Renderer* renderer_;
    bool present_;
    SdlFont* font_;
    SdlText text_;
    std::unordered_map<uint32_t, Upload> uploads_;  // by texture uid, never reused
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
    std::unordered_map<ShapeKey, Scaled, ShapeKeyHash> painted_;
    bool software_ = false;
    bool still_ = false;
    uint64_t frame_ = 0, drawn_ = 0, lastDrawn_ = 0;
    std::vector<Recorded> items_, previous_;
    int width_ = 0, height_ = 0, prevWidth_ = -1, prevHeight_ = -1;
    eng::Color clear_, prevClear_;
    bool invalid_ = true;
};

}  // namespace platform
