/*
 * Checks that references notice when their object is gone. A Ref carries an id made of a slot
 * index and a generation; a destroyed object stays readable until the frame ends, and after that
 * its slot may go to a new object, whose different generation keeps old references null.
 */
#include "engine/scene/Ref.h"

#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using ObjectTest = EngineTest;

TEST_F(ObjectTest, RefReadsNullOnceTheFrameHasEnded) {
    GameObject* obj = GameObject::Create("Bar");
    Hooks* comp = obj->AddComponent<Hooks>();
    Ref<GameObject> ref(obj);
    Ref<Hooks> compRef(comp);
    // A reference to the base type, made from the derived one, must go null together with it.
    Ref<Component> baseRef(compRef);
    GameObject::Destroy(obj);
    EXPECT_EQ(ref.get(), obj) << "still valid until the end of the frame";
    EXPECT_TRUE(compRef);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
}

TEST_F(ObjectTest, ReusedSlotDoesNotReviveAStaleRef) {
    Ref<GameObject> stale(GameObject::Create("Old"));
    GameObject::Destroy(stale.get());
    Frames(1);
    GameObject* fresh = GameObject::Create("New");
    Ref<GameObject> current(fresh);
    ASSERT_EQ(current.id().index, stale.id().index) << "the test needs the freed slot to be reused";
    EXPECT_NE(current.id().generation, stale.id().generation);
    EXPECT_FALSE(stale);
    EXPECT_EQ(current.get(), fresh);
    EXPECT_FALSE(Ref<GameObject>() == fresh);
    EXPECT_EQ(detail::Resolve(ObjectId{}), nullptr) << "a zeroed id never resolves";
}

}  // namespace
}  // namespace enginetest
