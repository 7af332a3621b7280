#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/ObjectId.h"

namespace Corvane::Components {

// Runs its actions each time a body enters its trigger: the box collider on its own object
// (made a trigger, so point queries pass through it). Checked after each frame's physics step;
// a body that stays inside counts once, one that leaves and comes back again.
class TriggerEvent : public eng::Component {
public:
    std::vector<std::function<void()>> EnterEvent;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { inside_.clear(); }
    const char* TypeName() const override { return "TriggerEvent"; }

private:
    std::vector<eng::ObjectId> inside_;
};

}  // namespace Corvane::Components
