#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Cloneable.h"

namespace eng {

// Axis-aligned box in the world, centred on its object plus `offset`, scaled with it.
// Its object's layer decides which queries see it.
class BoxCollider : public Cloneable<BoxCollider> {
public:
    ENG_COMPONENT_KIND(Collider)
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool isTrigger = false;  // triggers are skipped by point queries
    Rect WorldBounds() const;
    const char* TypeName() const override { return "BoxCollider"; }
};

// A free body: gravity, velocity and spin, integrated once per frame at the frame's step.
// No collision response: bodies only fly (bars thrown off the board).
class Body : public Cloneable<Body> {
public:
    ENG_COMPONENT_KIND(Body)
    float gravityScale = 1;
    float mass = 1;
    float inertia = 0.1667f;  // a unit square of mass 1
    bool kinematic = false;
    Vec2 velocity{};
    float angularVelocity = 0;  // degrees per second

    void OnEnable() override;
    void OnDisable() override;
    void AddImpulse(Vec2 impulse) { velocity = velocity + impulse * (1.0f / mass); }
    void AddAngularImpulse(float impulse) { angularVelocity += impulse / inertia * (180.0f / kPi); }
    const char* TypeName() const override { return "Body"; }
};

namespace Physics {
constexpr float kGravity = -9.81f;
// The first enabled, non-trigger collider under the point whose object's layer is in the mask
// (bit n = layer n), in creation order; null when none.
BoxCollider* OverlapPoint(Vec2 p, uint32_t layerMask = 1);
// The enabled bodies in `area` (world units): those whose object's enabled collider overlaps
// it, and those without a collider whose position lies in it. In the order they were enabled.
std::vector<Body*> OverlapBodies(const Rect& area);
void Step(float dt);  // engine use
}  // namespace Physics

}  // namespace eng
