/*
 * Drives scene loads frame by frame, using two registered scenes that each create one root object.
 * The main test starts a background load with its activation held back, checks that the old scene
 * stays whole meanwhile, then lifts the hold and expects the complete switch within one frame.
 */
#include "engine/scene/SceneManager.h"

#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("TestMenu", [] { GameObject::Create("MenuRoot"); });
        SceneManager::Register("TestPlay", [] { GameObject::Create("PlayRoot"); });
    }
};

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentThenSwitches) {
    ASSERT_TRUE(SceneManager::LoadScene("TestMenu"));
    Frames(1);
    ASSERT_EQ(SceneManager::ActiveScene().name, "TestMenu");
    // Held as a reference because the object is destroyed by the switch, when a raw pointer could
    // no longer be tested.
    Ref<GameObject> menuRoot(World::Find("MenuRoot"));
    GameObject* kept = GameObject::Create("Global");
    GameObject* keptChild = GameObject::Create("GlobalChild", kept);
    keptChild->DontDestroyOnLoad();  // keeps its whole root
    Ref<GameObject> keptRef(kept);

    std::vector<std::pair<Scene, Scene>> changes;
    auto sub = SceneManager::activeSceneChanged().Subscribe([&](Scene a, Scene b) { changes.push_back({a, b}); });

    auto op = SceneManager::LoadSceneAsync("TestPlay");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    float last = op->progress;
    // Thirty frames let the load reach its holding point; while held it stays at 0.9 and is not
    // done, however many frames pass.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(op->progress, last) << "progress never goes back";
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveScene().name, "TestMenu");
    EXPECT_TRUE(menuRoot);
    EXPECT_TRUE(changes.empty());

    op->allowSceneActivation = true;
    // This single frame removes the old scene's objects, builds the new ones, raises the change
    // event and completes the operation.
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::ActiveScene().name, "TestPlay");
    EXPECT_FALSE(menuRoot) << "the old scene's objects are gone";
    EXPECT_TRUE(keptRef) << "DontDestroyOnLoad keeps its object";
    EXPECT_EQ(kept->Find("GlobalChild"), keptChild);
    EXPECT_NE(World::Find("PlayRoot"), nullptr);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first.name, "TestMenu");
    EXPECT_EQ(changes[0].second.name, "TestPlay");
    EXPECT_NE(changes[0].first.handle, changes[0].second.handle);
    Frames(5);
    EXPECT_EQ(changes.size(), 1u) << "raised once";
    EXPECT_FALSE(SceneManager::loading());
}

TEST_F(SceneManagerTest, UnknownSceneIsRefused) {
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
    EXPECT_FALSE(SceneManager::loading());
}

}  // namespace
}  // namespace enginetest
