/*
 * Detects entries by comparing the bodies that overlap the box this frame with the ids kept from
 * the last check.
 */
#include "framework/presentation/TriggerEvent.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Components {

void TriggerEvent::Awake() {
    if (auto* c = gameObject()->GetComponent<eng::BoxCollider>()) c->isTrigger = true;
}

void TriggerEvent::LateUpdate() {
    auto* collider = gameObject()->GetComponent<eng::BoxCollider>();
    // Without a working collider the memory is dropped, so bodies still there when it returns
    // count as entering again.
    if (!collider || !collider->enabled()) {
        inside_.clear();
        return;
    }
    std::vector<eng::ObjectId> now;
    int entered = 0;
    for (eng::Body* b : eng::Physics::OverlapBodies(collider->WorldBounds())) {
        if (b->gameObject() == gameObject()) continue;
        eng::ObjectId id = b->gameObject()->id();
        now.push_back(id);
        if (std::find(inside_.begin(), inside_.end(), id) == inside_.end()) ++entered;
    }
    inside_ = std::move(now);
    // The whole list runs once per newcomer: two bodies arriving in one frame run each action
    // twice.
    for (int i = 0; i < entered; ++i) {
        auto actions = EnterEvent;  // an action may change the list
        for (auto& a : actions)
            if (a) a();
    }
}

}  // namespace Corvane::Components
