#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A picture that back ends draw as geometry, so its edges stay smooth at any size and any
// screen density: a rounded box (buttons, bars, panels, dots) or a gear. Lengths are in the
// picture's own pixels (those of the texture drawn in its place); drawn into a rectangle they
// scale with its shorter side against the picture's, so a stretched box keeps round corners
// (a pill stays a pill at any length) instead of stretched ones.
struct Shape {
    enum class Kind : uint8_t { None, Box, Gear };
    Kind kind = Kind::None;
    float width = 0, height = 0;  // the picture's size, which the lengths below are measured in
    float radius = 0;             // Box: of the corners (at most half the shorter side)
    Color fill{0, 0, 0, 0};
    Color border{0, 0, 0, 0};
    float borderWidth = 0;  // inside the outline
    // Blended into the fill from the top edge (none) to the bottom edge (by its alpha).
    Color shade{0, 0, 0, 0};
    // Gear: `teeth` teeth reaching `toothDepth` beyond the rim, and a hole of radius `hole`
    // in the middle; its outer radius is half the picture.
    int teeth = 0;
    float toothDepth = 0, hole = 0;

    bool operator==(const Shape&) const = default;
    explicit operator bool() const { return kind != Kind::None; }
};

// Outlines of shapes in screen pixels, for back ends that fill polygons (SDL) or paths (the
// browser's canvas).
namespace ShapeGeometry {

// Pixels per picture pixel for a shape drawn into a w x h rectangle: its shorter side over the
// picture's.
float Scale(const Shape& s, float w, float h);
// The corner radius in pixels for a w x h box: the shape's, scaled, and never more than half
// of either side (so a narrow fill still ends in a round cap, not a point).
float BoxRadius(const Shape& s, float w, float h);
// Points of the outline of a shape drawn into a w x h rectangle centred on the origin
// (y down), clockwise on screen, moved `inset` pixels inwards (negative: outwards). Calls for
// the same shape and rectangle return as many points, one for one, whatever the inset, so
// outlines at two insets bound a strip (an edge blended over a pixel, a border).
std::vector<Vec2> Outline(const Shape& s, float w, float h, float inset = 0);
// The gear's hole in pixels, with one point for each outline point (at its angle).
std::vector<Vec2> Hole(const Shape& s, float w, float h, float inset = 0);

}  // namespace ShapeGeometry
}  // namespace eng
