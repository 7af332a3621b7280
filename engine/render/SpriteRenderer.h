#pragma once
#include "engine/render/Texture.h"
#include "engine/scene/Cloneable.h"

namespace eng {

// A picture in the world, centred on its object, `size` world units wide and high
// (before the object's scale). Higher sorting orders draw on top.
class SpriteRenderer : public Cloneable<SpriteRenderer> {
public:
    ENG_COMPONENT_KIND(Sprite)
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;
    const char* TypeName() const override { return "SpriteRenderer"; }
};

}  // namespace eng
