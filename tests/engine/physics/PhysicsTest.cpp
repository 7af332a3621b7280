/*
 * Checks point queries against box colliders and the motion of bodies under impulses and gravity.
 * The queries run over one scene of boxes that differ in layer, trigger flag, active state and
 * parent scale. The motion is compared with the same integration worked out step by step inside
 * the test.
 */
#include "engine/physics/Physics.h"

#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using PhysicsTest = EngineTest;

// The box is 2 x 2 around its position, so it reaches 1 unit each way: a point at 0.99 hits and
// one at 1.1 misses.
BoxCollider* Box(const char* name, Vec3 pos, int layer = 0, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().setLocalPosition(pos);
    o->setLayer(layer);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = {2, 2};
    return c;
}

TEST_F(PhysicsTest, PointQueryHonoursLayersTriggersAndDisabledColliders) {
    Box("Ground", {0, 0});
    Box("Bar", {5, 0}, 3);
    Box("Trigger", {10, 0})->isTrigger = true;
    Box("Disabled", {15, 0})->setEnabled(false);
    Box("Inactive", {20, 0})->gameObject()->SetActive(false);
    Box("First", {30, 0});
    Box("Second", {30, 0});
    GameObject* scaled = GameObject::Create("Scaled");
    scaled->transform().setLocalPosition({40, 0, 0});
    scaled->transform().setLocalScale({2, 2, 1});
    // Takes position 40 and scale 2 from its parent, so its half-size of 1 becomes 2 and it
    // reaches x = 42 and y = 2, just past the point at (41.9, 1.9).
    Box("Big", {0, 0}, 0, scaled);

    struct Case {
        Vec2 p;
        uint32_t mask;
        const char* hit;  // null: nothing
    };
    // The mask has one bit per layer: 1 selects layer 0, 1u << 3 selects layer 3 and ~0u selects
    // all of them.
    const Case cases[] = {
        {{0, 0}, 1, "Ground"},
        {{0.99f, -0.99f}, 1, "Ground"},
        {{1.1f, 0}, 1, nullptr},
        {{5, 0}, 1, nullptr},  // default mask sees layer 0 only
        {{5, 0}, 1u << 3, "Bar"},
        {{5, 0}, ~0u, "Bar"},
        {{0, 0}, 1u << 3, nullptr},
        {{10, 0}, ~0u, nullptr},
        {{15, 0}, ~0u, nullptr},
        {{20, 0}, ~0u, nullptr},
        {{30, 0}, ~0u, "First"},  // overlapping: creation order decides
        {{41.9f, 1.9f}, 1, "Big"},  // scaled with its parent
    };
    for (const auto& c : cases) {
        BoxCollider* hit = Physics::OverlapPoint(c.p, c.mask);
        std::string got = hit ? hit->gameObject()->name() : "nothing";
        EXPECT_EQ(got, c.hit ? c.hit : "nothing") << "at (" << c.p.x << ", " << c.p.y << ") mask " << c.mask;
    }
}

TEST_F(PhysicsTest, BodyMovesAsIntegratedAtTheFixedStep) {
    GameObject* bar = GameObject::Create("Bar");
    bar->transform().setPosition({1, 2, 0});
    auto* body = bar->AddComponent<Body>();
    body->gravityScale = 0.5f;
    body->mass = 2;
    body->AddImpulse({2, 6});
    body->AddAngularImpulse(0.1f);
    // The impulse is divided by the mass: {2, 6} / 2 = {1, 3}.
    EXPECT_EQ(body->velocity, (Vec2{1, 3}));
    // Impulse over inertia gives radians per second, while angularVelocity is in degrees per
    // second.
    const float spin = 0.1f / body->inertia * (180.0f / kPi);
    EXPECT_FLOAT_EQ(body->angularVelocity, spin);

    GameObject* still = GameObject::Create("Kinematic");
    auto* k = still->AddComponent<Body>();
    k->kinematic = true;
    // A kinematic body is not integrated, so even with this velocity the object must still be at
    // the origin after 45 frames.
    k->velocity = {5, 5};

    // Semi-implicit Euler: velocity first, then position, once per frame.
    Vec2 v{1, 3};
    Vec2 p{1, 2};
    for (int i = 0; i < 45; ++i) {
        // The 0.5 is the gravityScale set above. The mass of 2 plays no part here, as gravity
        // accelerates all masses alike.
        v.y += Physics::kGravity * 0.5f * kStep;
        p = p + v * kStep;
    }
    Frames(45);
    Vec3 at = bar->transform().position();
    EXPECT_NEAR(at.x, p.x, 1e-4f);
    EXPECT_NEAR(at.y, p.y, 1e-4f);
    EXPECT_NEAR(body->velocity.y, v.y, 1e-4f);
    EXPECT_NEAR(bar->transform().rotation(), spin * 45 * kStep, 1e-2f);
    EXPECT_EQ(still->transform().position(), (Vec3{0, 0, 0}));

    // Frozen time and a destroyed body stop integration.
    Time::setTimeScale(0);
    Frames(10);
    EXPECT_EQ(bar->transform().position(), at);
    Time::setTimeScale(1);
    GameObject::Destroy(bar);
    // No expectation follows: these frames just have to run with the body gone, and bar and body
    // must not be used after them.
    Frames(10);
}

}  // namespace
}  // namespace enginetest
