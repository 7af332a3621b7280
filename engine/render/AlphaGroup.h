#pragma once
#include "engine/scene/Cloneable.h"

namespace eng {

// Multiplies the opacity of everything below it, sprites and interface alike; can make its
// subtree ignore clicks.
class AlphaGroup : public Cloneable<AlphaGroup> {
public:
    ENG_COMPONENT_KIND(Group)
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    const char* TypeName() const override { return "AlphaGroup"; }
};

}  // namespace eng
