/*
 * Moves free bodies and finds the collider or bodies at a place. Bodies join a shared set while
 * enabled; stepping and the area query walk that set, while the point query searches the scene
 * from its roots.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/scene/EnabledSet.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <vector>

namespace eng {
void Body::OnEnable() { EnabledSet<Body>::Add(this); }
void Body::OnDisable() { EnabledSet<Body>::Remove(this); }

Rect BoxCollider::WorldBounds() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 c = t.TransformPoint({offset.x, offset.y, 0});
    // A mirrored object has a negative scale, and a negative width would make Contains fail: size
    // 1 at scale -2 gives 2.
    float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

namespace Physics {

BoxCollider* OverlapPoint(Vec2 p, uint32_t mask) {
    for (auto* root : World::Roots())
        for (auto* c : root->GetComponentsInChildren<BoxCollider>()) {
            if (!c->isActiveAndEnabled() || c->isTrigger) continue;
            int layer = c->gameObject()->layer();
            // The range test must come first, since shifting by a negative count or by 32 and more
            // is undefined. Mask 5 sees layers 0 and 2.
            if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
            if (c->WorldBounds().Contains(p)) return c;
        }
    return nullptr;
}

std::vector<Body*> OverlapBodies(const Rect& area) {
    std::vector<Body*> out;
    for (Body* b : EnabledSet<Body>::All()) {
        const BoxCollider* c = b->gameObject()->GetComponent<BoxCollider>();
        bool in;
        if (c && c->enabled()) {
            Rect r = c->WorldBounds();
            in = r.x <= area.x + area.w && area.x <= r.x + r.w && r.y <= area.y + area.h && area.y <= r.y + r.h;
        } else {
            Vec3 p = b->transform().position();
            in = area.Contains({p.x, p.y});
        }
        if (in) out.push_back(b);
    }
    return out;
}

void Step(float dt) {
    if (dt <= 0) return;
    for (Body* b : EnabledSet<Body>::All())
        if (!b->kinematic) {
            // Velocity changes before position, so the move uses the new speed: from rest, with
            // gravityScale 1 and dt 0.1, velocity.y becomes -0.981 and the body drops 0.0981.
            b->velocity.y += kGravity * b->gravityScale * dt;
            Transform& t = b->transform();
            Vec3 p = t.position();
            t.setPosition({p.x + b->velocity.x * dt, p.y + b->velocity.y * dt, p.z});
            t.setRotation(t.rotation() + b->angularVelocity * dt);
        }
}

}  // namespace Physics
}  // namespace eng
