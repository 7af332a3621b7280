#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shape.h"

namespace eng {

// CPU-side RGBA image; back ends upload it on first use and again when `version` changes.
class Texture {
public:
    Texture(int w, int h);
    // A picture painted the first time its pixels are read: a shape's, which back ends that
    // draw shapes themselves never read, so it costs them no memory.
    Texture(int w, int h, std::function<void(Texture&)> paint);
    int width() const { return w_; }
    int height() const { return h_; }
    uint32_t uid() const { return uid_; }
    uint32_t version() const { return version_; }
    const std::vector<uint8_t>& pixels() const {
        if (paint_) Paint();
        return px_;
    }
    void SetPixel(int x, int y, Color c);
    void Touch() { ++version_; }

private:
    void Paint() const;
    int w_, h_;
    uint32_t uid_;
    uint32_t version_ = 1;
    mutable std::vector<uint8_t> px_;
    mutable std::function<void(Texture&)> paint_;
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    // Set for the pictures that are a shape: back ends that draw shapes draw it in place of
    // the texture, crisp at any size, with `overlay` (the picture's details, transparent
    // elsewhere) stretched over it; others draw the texture, which holds both.
    Shape shape;
    std::shared_ptr<Texture> overlay;
};
using SpritePtr = std::shared_ptr<const Sprite>;

// Procedural art: the game draws its pictures at start instead of loading files.
namespace Shapes {
SpritePtr RoundedRect(const std::string& name, int w, int h, int radius, Color fill, Color border = {0, 0, 0, 0},
                      int borderWidth = 0, Color shade = {0, 0, 0, 0});
SpritePtr Circle(const std::string& name, int size, Color fill, Color border = {0, 0, 0, 0}, int borderWidth = 0);
// The shape painted into a w x h picture as it shows drawn at that size: corners as round and
// borders as wide as their scale gives, edges blended over one pixel.
std::shared_ptr<Texture> Paint(const Shape& shape, int w, int h);
// A gear of `teeth` teeth `toothDepth` deep around a rim, with a hole of radius `hole`.
SpritePtr Gear(const std::string& name, int size, int teeth, float toothDepth, float hole, Color fill);
SpritePtr VerticalGradient(const std::string& name, int w, int h, Color top, Color bottom);
SpritePtr Solid(const std::string& name, Color c);
}  // namespace Shapes

}  // namespace eng
