#pragma once
#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Cloneable.h"

namespace eng {

// A quad with a colour per vertex: 0 bottom left, 1 top right, 2 bottom right, 3 top left. The
// colours blend across the quad. Several renderers may share one mesh.
struct QuadMesh {
    std::array<Color, 4> colors{};
};
using QuadMeshPtr = std::shared_ptr<QuadMesh>;

// Draws its mesh in the world like a sprite: centred on its object, `size` world units wide and
// high before the object's scale, turned with it; higher sorting orders draw on top (sprites
// and meshes share the order).
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    ENG_COMPONENT_KIND(Mesh)
    QuadMeshPtr mesh = std::make_shared<QuadMesh>();
    Vec2 size{1, 1};
    int sortingOrder = 0;
    const char* TypeName() const override { return "MeshRenderer"; }
};

}  // namespace eng
