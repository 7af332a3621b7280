#pragma once
#include "engine/scene/Component.h"

namespace Corvane::Components {

// When it starts, its object survives scene changes. The engine keeps whole root trees, so an
// object inside another one is first moved to the root (keeping its world position): only it,
// not its former parent, outlives the scene.
class DontDestroy : public eng::Component {
public:
    void Start() override;
    const char* TypeName() const override { return "DontDestroy"; }
};

}  // namespace Corvane::Components
