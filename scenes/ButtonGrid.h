#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace scenes {

// Places a popup's buttons in a grid of two columns: the shown ones take its places in reading
// order, so a button that goes away (UNLOCK, once every theme is open) leaves no hole; a last
// button alone in its row sits in the middle. It lays them out again whenever one comes or goes.
class ButtonGrid : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> cells;  // in reading order
    eng::Vec2 first;  // the first place's centre (the top row's left), in its parent's layout
    eng::Vec2 step;   // from one column to the next (x) and from one row to the next (y)

    void Arrange();
    void Start() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    const char* TypeName() const override { return "ButtonGrid"; }
};

}  // namespace scenes
