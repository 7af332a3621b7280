#include "platform/web/CanvasFrames.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The layer is made only for an animation (a few changed frames within a second) and holds
// only the items that stayed put through all the changes of the last second: a bar that moves
// every turn stays out of it instead of having it drawn afresh at every turn. It is drawn in
// tiles, each the first time a changed area needs it, so making it never costs a whole canvas
// in one frame, and a small animation (a button's beat) draws only the few tiles under it.
constexpr size_t kSteadyFrames = 3;
constexpr uint64_t kSteadyWindow = 60;  // frames
constexpr size_t kMinLayerItems = 4;
constexpr uint64_t kFramesBetweenBuilds = 30;

// Antialiased edges and the smoothing of scaled pictures reach a pixel past the rectangle.
constexpr float kEdge = 1;

PixelBox Around(float cx, float cy, float halfW, float halfH, float rotation, float margin) {
    if (rotation != 0) {
        float a = rotation * eng::kPi / 180;
        float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        float w = halfW * c + halfH * s, h = halfW * s + halfH * c;
        halfW = w;
        halfH = h;
    }
    halfW += margin;
    halfH += margin;
    auto lo = [](float v) { return int(std::max(-1e8f, std::floor(v))); };
    auto hi = [](float v) { return int(std::min(1e8f, std::ceil(v))); };
    return {lo(cx - halfW), lo(cy - halfH), hi(cx + halfW), hi(cy + halfH)};
}

}  // namespace

void PixelBox::Add(const PixelBox& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

CanvasFrames::CanvasFrames(CanvasSink& sink, Measure measure, int tile)
    : sink_(sink), measure_(std::move(measure)), tile_(std::max(tile, 1)) {}

int TextPadding(int pixelSize) { return (std::max(pixelSize, 0) + 3) / 4 + 2; }
int TextLineStep(int pixelSize) { return int(std::lround(pixelSize * 1.25)); }

PixelBox UprightPixels(const eng::Rect& dst, float fill) {
    if (!std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(dst.w) || !std::isfinite(dst.h)) return {};
    // Halves round up, as the page's Math.round does.
    auto round = [](float v) { return int(std::floor(std::clamp(v, -1e8f, 1e8f) + 0.5f)); };
    const int x = round(dst.x), y = round(dst.y);
    return {x, y, x + round(dst.w * eng::Clamp01(fill)), y + round(dst.h)};
}

bool PlaceOnPixels(const eng::DrawItem& it, eng::DrawItem& placed) {
    if (it.rotation != 0) return false;
    const eng::Rect& d = it.dst;
    if (it.kind == eng::DrawItem::Kind::Text) {
        // The page sets a line from its alignment's point across and the box's middle down.
        const float across = it.align == eng::TextAlign::Left ? d.x : it.align == eng::TextAlign::Right ? d.x + d.w : d.x + d.w / 2;
        const float lean = it.align == eng::TextAlign::Left ? 0.0f : it.align == eng::TextAlign::Right ? 1.0f : 0.5f;
        const eng::Rect point{across - lean, d.y + d.h / 2 - 0.5f, 1, 1};
        const float size = float(int(it.fontSize + 0.5f));
        if (!std::isfinite(across) || !std::isfinite(point.y) || !(d.w > 0) || !(d.h > 0)) return false;
        if (point == d && size == it.fontSize) return false;
        placed = it;
        placed.dst = point;
        placed.fontSize = size;
        return true;
    }
    // A partly filled shape is a whole one as wide as its filled part, unless a picture is
    // stretched over it; a partly filled picture is drawn as it is.
    const bool shape = bool(it.shape) && (it.fill >= 1 || !it.overlay);
    if (it.kind != eng::DrawItem::Kind::Quad || !(shape || (it.texture && it.fill >= 1))) return false;
    const PixelBox box = UprightPixels(d, shape ? it.fill : 1);
    if (box.empty()) return false;
    const eng::Rect onPixels{float(box.x0), float(box.y0), float(box.x1 - box.x0), float(box.y1 - box.y0)};
    if (onPixels == d && (it.fill == 1 || !shape)) return false;
    placed = it;
    placed.dst = onPixels;
    if (shape) placed.fill = 1;
    return true;
}

PixelBox CanvasFrames::Bounds(const eng::DrawItem& it) const {
    const eng::Rect& d = it.dst;
    if (!(d.w > 0) || !(d.h > 0) || !std::isfinite(d.x) || !std::isfinite(d.y)) return {};
    float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    if (it.kind == eng::DrawItem::Kind::Gradient) {  // its corners' colours, not `color`
        bool shows = false;
        for (const eng::Color& k : it.corners) shows = shows || k.a > 0;
        return shows ? Around(cx, cy, d.w / 2, d.h / 2, it.rotation, kEdge) : PixelBox{};
    }
    if (it.color.a <= 0) return {};
    if (it.kind == eng::DrawItem::Kind::Quad) {
        if (it.texture && it.fill <= 0) return {};
        return Around(cx, cy, d.w / 2, d.h / 2, it.rotation, kEdge);
    }
    if (it.text.empty()) return {};
    // The text's block as the page sets it: lines one step apart around the box's middle, each
    // placed by the alignment, glyphs reaching a padding beyond their advance.
    int px = int(it.fontSize + 0.5f);
    float widest = 0;
    int lines = 0;
    for (size_t at = 0;; ++lines) {
        size_t end = it.text.find('\n', at);
        std::string_view line = std::string_view(it.text).substr(at, end == std::string::npos ? std::string::npos : end - at);
        widest = std::max(widest, measure_ ? measure_(line, px, it.bold) : 0.0f);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    ++lines;
    float left = it.align == eng::TextAlign::Left ? -d.w / 2 : it.align == eng::TextAlign::Right ? d.w / 2 - widest : -widest / 2;
    // The block's middle in the box's own frame; rotation turns it about the box's centre.
    float mx = left + widest / 2;
    if (it.rotation != 0) {
        float a = -it.rotation * eng::kPi / 180;
        float rx = mx * std::cos(a);
        float ry = mx * std::sin(a);
        cx += rx;
        cy += ry;
    } else {
        cx += mx;
    }
    return Around(cx, cy, widest / 2, float(lines * TextLineStep(px)) / 2, it.rotation, float(TextPadding(px)) + kEdge);
}

void CanvasFrames::Begin(int width, int height, eng::Color clear) {
    width_ = width;
    height_ = height;
    clear_ = clear;
    items_.clear();
    matched_ = 0;
    matching_ = true;
}

void CanvasFrames::Add(const eng::DrawItem& item) {
    // A still frame costs a comparison per item: nothing is copied or measured.
    if (matching_ && matched_ < shown_.size() && shown_[matched_].Shows(item)) {
        ++matched_;
        return;
    }
    if (matching_) {
        matching_ = false;
        items_.assign(shown_.begin(), shown_.begin() + long(matched_));
    }
    items_.push_back({eng::KeptItem(item), Bounds(item)});
}

void CanvasFrames::End() {
    ++counts_.frames;
    // Every item was the screen's, and there were as many: the frame shows what is on screen.
    bool still = matching_ && matched_ == shown_.size();
    if (matching_ && !still) items_.assign(shown_.begin(), shown_.begin() + long(matched_));  // fewer
    matching_ = false;
    if (width_ != shownWidth_ || height_ != shownHeight_) {
        sink_.Resize(width_, height_);
        layerCount_ = 0;
        invalid_ = true;
        tilesX_ = (std::max(width_, 0) + tile_ - 1) / tile_;
        tilesY_ = (std::max(height_, 0) + tile_ - 1) / tile_;
    }
    if (!(clear_ == shownClear_)) invalid_ = true;  // the colour behind everything
    if (invalid_ && layerCount_) {
        // Drawn again from nothing: the layer may be as lost as the screen, or of another colour.
        sink_.DropLayer();
        layerCount_ = 0;
    }
    lastChanged_ = !(still && !invalid_);
    if (!lastChanged_) {
        ++counts_.skipped;
    } else {
        if (still) items_ = shown_;
        const size_t n = items_.size(), m = shown_.size();
        size_t p = std::min(matched_, n);  // the first item that differs, or the end of the shorter
        if (layerCount_ > p) {
            sink_.DropLayer();
            layerCount_ = 0;
        }
        for (const Entry& e : items_)
            if (e.uid) lastSeen_[e.uid] = counts_.frames;

        const PixelBox screen{0, 0, width_, height_};
        PixelBox area = screen;
        if (!invalid_) {
            // Only the items between the unchanged bottom and the unchanged top differ; the
            // pixels outside them come from the same items in the same order as on screen. With
            // as many items as before, only those that differ from theirs count, where they were
            // and where they are. One box for all: the browser shows each piece copied onto a
            // desynchronized canvas on its own, and several a frame cost it its pace.
            size_t s = 0;
            while (s < n - p && s < m - p && items_[n - 1 - s] == shown_[m - 1 - s]) ++s;
            area = {};
            for (size_t i = p; i < n - s; ++i)
                if (n != m || !(items_[i] == shown_[i])) area.Add(items_[i].box);
            for (size_t i = p; i < m - s; ++i)
                if (n != m || !(items_[i] == shown_[i])) area.Add(shown_[i].box);
            area = {std::max(area.x0, 0), std::max(area.y0, 0), std::min(area.x1, width_), std::min(area.y1, height_)};
        }

        // A frame drawn whole says nothing of what moved.
        if (!invalid_) changes_.push_back({counts_.frames, p});
        while (!changes_.empty() && changes_.front().frame + kSteadyWindow <= counts_.frames) changes_.pop_front();
        size_t steady = p;
        for (const Change& c : changes_) steady = std::min(steady, c.prefix);
        if (changes_.size() >= kSteadyFrames && steady >= layerCount_ + kMinLayerItems &&
            (counts_.layerBuilds == 0 || counts_.frames - lastBuild_ >= kFramesBetweenBuilds))
            BuildLayer(steady);

        if (invalid_) ++counts_.whole;
        else ++counts_.partial;
        if (!area.empty()) DrawArea(area);
        invalid_ = false;
        shownWidth_ = width_;
        shownHeight_ = height_;
        shownClear_ = clear_;
        shown_.swap(items_);
    }
    items_.clear();
    if (counts_.frames % 60 == 0) ReleaseUnused();
}

void CanvasFrames::DrawArea(const PixelBox& area) {
    if (layerCount_) FillLayer(area);
    counts_.pixelsDrawn += area.area();
    sink_.BeginArea(CanvasSink::Target::Screen, area, clear_);
    size_t from = 0;
    if (layerCount_) {
        sink_.DrawLayer();
        from = layerCount_;
    }
    for (size_t i = from; i < items_.size(); ++i)
        if (items_[i].box.Overlaps(area)) DrawEntry(items_[i]);
    sink_.EndArea();
}

void CanvasFrames::BuildLayer(size_t count) {
    // A layer that grows keeps nothing of what it held: its tiles are drawn again as needed.
    layerCount_ = count;
    tileDrawn_.assign(size_t(tilesX_) * size_t(tilesY_), false);
    lastBuild_ = counts_.frames;
    ++counts_.layerBuilds;
}

void CanvasFrames::FillLayer(const PixelBox& area) {
    // The tiles under the area still to draw, as one box of whole tiles.
    int tx0 = std::max(area.x0, 0) / tile_, ty0 = std::max(area.y0, 0) / tile_;
    int tx1 = std::min((area.x1 - 1) / tile_, tilesX_ - 1), ty1 = std::min((area.y1 - 1) / tile_, tilesY_ - 1);
    PixelBox missing;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx)
            if (!tileDrawn_[size_t(ty * tilesX_ + tx)])
                missing.Add({tx * tile_, ty * tile_, std::min((tx + 1) * tile_, width_), std::min((ty + 1) * tile_, height_)});
    if (missing.empty()) return;
    counts_.pixelsDrawn += missing.area();
    sink_.BeginArea(CanvasSink::Target::Layer, missing, clear_);
    for (size_t i = 0; i < layerCount_; ++i)
        if (items_[i].box.Overlaps(missing)) DrawEntry(items_[i]);
    sink_.EndArea();
    for (int ty = missing.y0 / tile_; ty * tile_ < missing.y1; ++ty)
        for (int tx = missing.x0 / tile_; tx * tile_ < missing.x1; ++tx) tileDrawn_[size_t(ty * tilesX_ + tx)] = true;
    ++counts_.layerTiles;
}

void CanvasFrames::DrawEntry(const Entry& e) {
    auto upload = [this](const eng::Texture* t, uint32_t uid, uint32_t version) {
        if (!t) return;
        auto found = uploaded_.find(uid);
        if (found == uploaded_.end() || found->second != version) {
            sink_.Upload(*t);
            uploaded_[uid] = version;
        }
    };
    // The page draws a shape itself, never its picture: only the overlay drawn over it is sent.
    if (e.item.shape) upload(e.item.overlay, e.overlayUid, e.overlayVersion);
    else upload(e.item.texture, e.uid, e.version);
    sink_.Draw(e.item);
    ++counts_.itemsDrawn;
}

void CanvasFrames::ReleaseUnused() {
    // A still screen keeps what it shows.
    for (const Entry& e : shown_) {
        if (e.uid) lastSeen_[e.uid] = counts_.frames;
        if (e.overlayUid) lastSeen_[e.overlayUid] = counts_.frames;
    }
    for (auto it = lastSeen_.begin(); it != lastSeen_.end();) {
        if (counts_.frames - it->second > kUnusedFramesBeforeRelease) {
            if (uploaded_.erase(it->first)) sink_.Release(it->first);
            it = lastSeen_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
