#include "engine/scene/World.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/EnabledSet.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using WorldTest = EngineTest;

// Adds the next one of its kind in its own Start, until `left` runs out.
struct StartChain : Component {
    int* started = nullptr;
    int left = 0;
    void Start() override {
        ++*started;
        if (left > 0) {
            auto* next = gameObject()->AddComponent<StartChain>();
            next->started = started;
            next->left = left - 1;
        }
    }
};

// Makes and destroys the next one of its kind as it goes, until `left` runs out.
struct DestroyChain : Component {
    int* destroyed = nullptr;
    int left = 0;
    void OnDestroy() override {
        ++*destroyed;
        if (left > 0) {
            GameObject* o = GameObject::Create("Next");
            o->AddComponent<Body>();  // an enabled body sits in the physics pass's set
            auto* next = o->AddComponent<DestroyChain>();
            next->destroyed = destroyed;
            next->left = left - 1;
            GameObject::Destroy(next->gameObject());
        }
    }
};

// A chain longer than one frame's rounds is cut, carries on in the next frames, and says so
// once per run instead of stopping without a word.
TEST_F(WorldTest, StartsThatKeepAddingAreCutWithOneWarning) {
    LogCapture log;
    int started = 0;
    auto* first = GameObject::Create("Chain")->AddComponent<StartChain>();
    first->started = &started;
    first->left = 99;  // 100 in all
    Frames(1);
    EXPECT_EQ(started, 64);
    Frames(1);
    EXPECT_EQ(started, 100) << "the rest start in the next frame";
    EXPECT_EQ(log.Count("kept adding components in Start"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);

    Engine::Reset();
    started = 0;
    first = GameObject::Create("Chain")->AddComponent<StartChain>();
    first->started = &started;
    first->left = 63;  // exactly one frame's worth: no warning
    Frames(1);
    EXPECT_EQ(started, 64);
    EXPECT_EQ(log.Count("kept adding components in Start"), 1);
}

TEST_F(WorldTest, DestructionThatKeepsDestroyingIsCutWithOneWarning) {
    LogCapture log;
    int destroyed = 0;
    auto* first = GameObject::Create("Chain")->AddComponent<DestroyChain>();
    first->destroyed = &destroyed;
    first->left = 39;  // 40 in all
    Frames(1);
    GameObject::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(destroyed, 16);
    Frames(2);
    EXPECT_EQ(destroyed, 40);
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_EQ(log.Count("kept destroying more"), 1);
}

TEST_F(WorldTest, ResetLeavesNoObjectEvenWhenDestructionMakesMore) {
    const size_t before = detail::LiveObjectCount();
    int destroyed = 0;
    auto* first = GameObject::Create("Chain")->AddComponent<DestroyChain>();
    first->destroyed = &destroyed;
    first->left = 1000000;
    Frames(1);
    Engine::Reset();
    EXPECT_EQ(World::ObjectCount(), 0u);
    EXPECT_TRUE(World::Roots().empty());
    EXPECT_EQ(detail::LiveObjectCount(), before) << "components went with their objects";
    EXPECT_TRUE(EnabledSet<Body>::All().empty()) << "and were switched off on the way";
}

}  // namespace
}  // namespace enginetest
