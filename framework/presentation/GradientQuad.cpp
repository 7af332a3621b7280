#include "framework/presentation/GradientQuad.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Components {

void GradientQuad::Awake() {
    meshQuadComponent = gameObject()->GetComponent<eng::MeshRenderer>();
    eng::MeshRenderer* m = meshQuadComponent.get();
    if (!m || !m->mesh) return;
    // The quad's vertices: 0 bottom left, 1 top right, 2 bottom right, 3 top left.
    m->mesh->colors = {bottomColor, topColor2, bottomColor2, topColor};
}

}  // namespace Corvane::Components
