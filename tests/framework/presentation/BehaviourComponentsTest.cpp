/*
 * Checks small scene components by running frames of 1/60 s and looking at what became of their
 * objects. The pool comes first because the timed and distance-based components hand their objects
 * back to it when set to recycle. Such tests therefore take a copy, let it expire and take it
 * again, to see that no old time is carried over. Time scale is switched to 0 where a test must
 * tell game time from real time, and back to 1 afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "framework/presentation/ActiveByPlatform.h"
#include "framework/presentation/DestroyByTime.h"
#include "framework/presentation/InvokeByTime.h"
#include "framework/presentation/Motion.h"
#include "framework/presentation/ObjectPool.h"
#include "engine/render/Camera.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using namespace Corvane::Components;

class BehaviourComponentsTest : public testing_support::FrameworkTest {
protected:
    // Templates are inactive so that they do not act in the scene themselves; Take hands out
    // active copies of them.
    eng::GameObject* Template(const char* name) {
        eng::GameObject* t = eng::GameObject::Create(name);
        t->SetActive(false);
        return t;
    }
};

// Returned copies wait separately for each template. A copy that is taken again must get the new
// position and parent, with nothing left over from its first use.
TEST_F(BehaviourComponentsTest, PoolHandsBackReturnedCopiesBeforeMakingNewOnes) {
    ObjectPool* pool = ObjectPool::Shared();
    eng::GameObject* spark = Template("Spark");
    eng::GameObject* smoke = Template("Smoke");
    eng::GameObject* parent = eng::GameObject::Create("Parent");

    eng::GameObject* a = pool->Take(spark, {1, 2, 0}, parent);
    eng::GameObject* b = pool->Take(spark, {3, 4, 0});
    ASSERT_NE(a, b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->transform().position().x, 1);

    pool->Return(a);
    // If the second return were kept too, two later calls to Take would hand the same object to
    // two owners.
    pool->Return(a);  // twice: kept once
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->Waiting(spark), 1u);
    EXPECT_EQ(pool->Waiting(smoke), 0u);
    EXPECT_NE(pool->Take(smoke, {}), a);  // another template never gets it

    eng::GameObject* again = pool->Take(spark, {5, 6, 0});
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    // The first use had a parent and this call names none, so the old parent must have been
    // cleared.
    EXPECT_EQ(again->parent(), nullptr);
    EXPECT_EQ(again->transform().position().y, 6);
    EXPECT_EQ(pool->Waiting(spark), 0u);
}

// Covers objects that break the usual cycle: one the pool never made, and one destroyed while it
// waits in the pool.
TEST_F(BehaviourComponentsTest, PoolDestroysWhatItDidNotMakeAndSkipsDestroyedCopies) {
    ObjectPool* pool = ObjectPool::Shared();
    eng::GameObject* spark = Template("Spark");
    eng::Ref<eng::GameObject> stranger = eng::GameObject::Create("Stranger");
    pool->Return(stranger.get());
    // Destruction takes effect by the end of a frame, and the Ref then tests as false.
    Frames(1);
    EXPECT_FALSE(stranger);

    eng::GameObject* copy = pool->Take(spark, {});
    pool->Return(copy);
    // The pool still lists this copy as waiting, so the next Take has to notice that it is gone
    // and supply a usable one.
    eng::GameObject::Destroy(copy);
    Frames(1);
    eng::GameObject* fresh = pool->Take(spark, {});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
}

// With recycling on, the end of the lifetime raises the event once and returns the object to the
// pool instead of destroying it. A lifetime of 0 means no limit.
TEST_F(BehaviourComponentsTest, DestroyByTimeRecyclesOrDestroysAfterGameTime) {
    ObjectPool* pool = ObjectPool::Shared();
    eng::GameObject* shot = Template("Shot");
    auto* life = shot->AddComponent<DestroyByTime>();
    // Set on the template, because copies take their settings from it.
    life->lifetime = 0.5f;
    life->isRecycle = true;
    eng::GameObject* copy = pool->Take(shot, {});
    int raised = 0;
    auto sub = copy->GetComponent<DestroyByTime>()->DestroyEvent.Subscribe([&](eng::GameObject* o) {
        EXPECT_EQ(o, copy);
        ++raised;
    });
    eng::Time::setTimeScale(0);
    // A full second of real time, twice the lifetime, that must not count.
    Frames(60);
    EXPECT_TRUE(copy->activeSelf());  // game time stood still
    eng::Time::setTimeScale(1);
    // The lifetime of 0.5 s is 30 frames; one more leaves room for rounding.
    Frames(31);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(pool->Waiting(shot), 1u);
    // Taken again, it lives its whole lifetime once more.
    EXPECT_EQ(pool->Take(shot, {}), copy);
    // Twenty frames are about 0.33 s, less than one lifetime. Had the time from the first use been
    // kept, the copy would be gone by now.
    Frames(20);
    EXPECT_TRUE(copy->activeSelf());

    eng::Ref<eng::GameObject> forever = eng::GameObject::Create("Forever");
    forever->AddComponent<DestroyByTime>();  // lifetime 0
    Frames(120);
    EXPECT_TRUE(forever);
}

// The time scale is 0 throughout the wait, so only a real-time clock can make the callback run.
TEST_F(BehaviourComponentsTest, InvokeByTimeRunsOnceInRealTime) {
    struct Case {
        float delay;
        // Two seconds are 120 frames, so after 119 it must still be waiting. With no delay there
        // is nothing to check beforehand.
        int framesBefore;  // frames in which it must not have run yet
    } cases[] = {{0, 0}, {2.0f, 119}};
    for (const Case& c : cases) {
        int runs = 0;
        auto* inv = eng::GameObject::Create("Invoke")->AddComponent<InvokeByTime>();
        inv->TimeToInvoke = c.delay;
        // The callback holds a reference to this iteration's counter, so it must not run after the
        // iteration ends.
        inv->EventsToInvoke.push_back([&] { ++runs; });
        eng::Time::setTimeScale(0);
        if (c.framesBefore) {
            Frames(c.framesBefore);
            EXPECT_EQ(runs, 0) << c.delay;
        }
        Frames(3);
        EXPECT_EQ(runs, 1) << c.delay;
        // Longer than the longest delay in the table, so a timer that repeats would show up as a
        // second run.
        Frames(200);
        EXPECT_EQ(runs, 1) << c.delay;
        eng::GameObject::Destroy(inv->gameObject());
        eng::Time::setTimeScale(1);
    }
}

// The object stays visible when "the platform is in the list" equals the flag. On Linux, the list
// {"Android"} with the flag false gives false equal to false, so it is shown.
TEST_F(BehaviourComponentsTest, ActiveByPlatformTable) {
    struct Case {
        bool onThese;
        std::vector<std::string> platforms;
        bool shown;
    } cases[] = {
        {true, {"Android"}, false}, {true, {"Android", "Linux"}, true},
        {false, {"Linux"}, false},  {false, {"Android"}, true},
    };
    eng::Platform::services().device.platform = "Linux";
    for (const Case& c : cases) {
        eng::GameObject* go = eng::GameObject::Create("Thing");
        auto* a = go->AddComponent<ActiveByPlatform>();
        a->activateOnThisPlatforms = c.onThese;
        a->platforms = c.platforms;
        // The settings are filled in after the component is added, so the choice has to be made in
        // the first frame and not on adding.
        Frames(1);
        EXPECT_EQ(go->activeSelf(), c.shown) << c.onThese << " " << c.platforms.size();
        eng::GameObject::Destroy(go);
    }
}


// The share of the distance covered in a frame is the frame time divided by lerpTime, at most 1.
// For 0.1 s that is (1/60)/0.1 = 1/6, which moves x from 0 to 1 on the way to 6. For 0.01 s it
// would be 1.67 and would overshoot without the limit.
TEST_F(BehaviourComponentsTest, FollowTargetTable) {
    struct Case {
        float lerpTime;
        bool followY;
        eng::Vec3 after;  // one frame at 1/60 s from (0,0,0) towards (6,6,0)
    } cases[] = {
        {0, false, {6, 6, 0}},     // no lerp time: exactly onto the target, whatever the flags
        {0.1f, false, {1, 0, 0}},  // a sixth of the way, x only
        {0.01f, true, {6, 6, 0}},  // the fraction stops at 1
    };
    eng::GameObject* target = eng::GameObject::Create("Target");
    target->transform().setPosition({6, 6, 0});
    for (const Case& c : cases) {
        eng::GameObject* go = eng::GameObject::Create("Follower");
        auto* f = go->AddComponent<FollowTarget>();
        f->target = target;
        f->lerpTime = c.lerpTime;
        f->FollowY = c.followY;
        Frames(1);
        eng::Vec3 p = go->transform().position();
        EXPECT_NEAR(p.x, c.after.x, 1e-4) << c.lerpTime;
        EXPECT_NEAR(p.y, c.after.y, 1e-4) << c.lerpTime;
        eng::GameObject::Destroy(go);
    }
}

TEST_F(BehaviourComponentsTest, RotationFollowsTheShortWayOnlyPastTheSnapAngle) {
    struct Case {
        // The result is the signed turn, brought into the range from just above -180 up to 180.
        // From 350 to 10 the plain difference is -340, and adding 360 gives 20.
        float from, to, d;
    } angles[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {-170, 170, -20}};
    for (const Case& c : angles) EXPECT_FLOAT_EQ(FollowRotationToTarget::ShortestAngle(c.from, c.to), c.d) << c.from;

    eng::GameObject* target = eng::GameObject::Create("Target");
    eng::GameObject* go = eng::GameObject::Create("Turret");
    auto* f = go->AddComponent<FollowRotationToTarget>();
    f->targetRotation = target;
    target->transform().setLocalRotation(25);  // within the 30 degrees: stays
    Frames(10);
    EXPECT_FLOAT_EQ(go->transform().localRotation(), 0);
    target->transform().setLocalRotation(-90);  // turns towards it, and stops within the snap
    // Two seconds are enough to finish the turn. It stops in the first frame that comes within 30
    // degrees, so the angle left over lies just below 30 and not near 0.
    Frames(120);
    float d = FollowRotationToTarget::ShortestAngle(go->transform().localRotation(), -90);
    EXPECT_LE(std::fabs(d), 30.0f);
    EXPECT_GT(std::fabs(d), 25.0f);
}

// The rock sits 50 units from the camera with a limit of 10, so it is too far away from the start,
// and only the waiting time keeps it alive.
TEST_F(BehaviourComponentsTest, FarFromTheCameraAfterTheGracePeriodOnlyAndFreshAfterRecycling) {
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    // The tag marks this as the main camera, from which the distance is measured.
    cam->setTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    eng::GameObject* rock = Template("Rock");
    auto* far = rock->AddComponent<DestroyByCameraDistance>();
    far->distance = 10;
    far->checkInterval = 1;
    far->isRecycle = true;
    ObjectPool* pool = ObjectPool::Shared();
    eng::GameObject* copy = pool->Take(rock, {50, 0, 0});
    // About 0.92 s, just short of the first check at one second.
    Frames(55);
    EXPECT_TRUE(copy->activeSelf());  // within the first second
    Frames(70);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(pool->Waiting(rock), 1u);
    EXPECT_EQ(pool->Take(rock, {50, 0, 0}), copy);
    // The same 0.92 s again after recycling. A clock that carried on from the first use would
    // remove the copy in this stretch.
    Frames(55);
    EXPECT_TRUE(copy->activeSelf());
}

}  // namespace
