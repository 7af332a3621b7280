#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class MeshRenderer;
}

namespace Corvane::Components {

// Colours the quad mesh of its object's mesh renderer with a four-corner gradient, once, when
// created. The colours go into the mesh itself, so every renderer sharing it shows them.
class GradientQuad : public eng::Component {
public:
    eng::Color topColor{0, 0, 1, 1}, topColor2{0, 0, 1, 1};          // top left, top right
    eng::Color bottomColor{1, 1, 1, 1}, bottomColor2{1, 1, 1, 1};    // bottom left, bottom right
    eng::Ref<eng::MeshRenderer> meshQuadComponent;

    void Awake() override;
    const char* TypeName() const override { return "GradientQuad"; }
};

}  // namespace Corvane::Components
