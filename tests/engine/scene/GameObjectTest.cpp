/*
 * Checks object and component lifecycles by recording each callback in a journal and comparing it
 * with the expected sequence or count. The fixture attaches recorders that all write to one
 * journal; a test advances the world by whole frames and then takes the journal, which empties it,
 * so an expectation covers just the calls since the last take. Recorders hold a plain pointer to
 * that journal, so it has to outlive them. Destruction is deferred to the end of a frame, so raw
 * pointers to destroyed objects are good only until the next frame has run.
 */
#include "engine/scene/GameObject.h"

#include <map>

#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using Journal = std::vector<std::string>;

// Writes every lifecycle call into a shared journal as "tag:Call".
struct Recorder : Component {
    Recorder(std::string tag, Journal* journal) : tag(std::move(tag)), journal(journal) {}
    std::string tag;
    Journal* journal;
    // Optional hook that runs inside Update, after the entry is written, so whatever it causes
    // shows up in the journal behind "tag:Update".
    std::function<void()> update;
    void Note(const char* what) { journal->push_back(tag + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (update) update();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class GameObjectTest : public EngineTest {
protected:
    Journal journal;
    Recorder* Add(GameObject* o, std::string tag) { return o->AddComponent<Recorder>(std::move(tag), &journal); }
    // Empties the journal as it hands it over, so the next comparison starts from nothing.
    Journal Take() { return std::exchange(journal, {}); }
    // Leaves the journal as it is, so several counts can be read from the same frame; call Take
    // before the next exact comparison.
    int CountOf(const std::string& entry) const { return int(std::count(journal.begin(), journal.end(), entry)); }
};

TEST_F(GameObjectTest, LifecycleOrderThroughDeactivationAndDestruction) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent);
    Add(parent, "p");
    Add(child, "c");
    // Awake and OnEnable run inside AddComponent, before any frame, so the parent's pair is
    // complete before the child's begins.
    EXPECT_EQ(Take(), (Journal{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
    Frames(1);
    // A frame finishes one phase for both objects before the next phase begins, parent ahead of
    // child.
    EXPECT_EQ(Take(), (Journal{"p:Start", "c:Start", "p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"p:OnDisable", "c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by the parent's switch, which is why reactivating the
    // parent alone brings the child back.
    EXPECT_TRUE(child->activeSelf());
    Frames(2);
    EXPECT_EQ(Take(), Journal{});
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"p:OnEnable", "c:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"})) << "Start runs once";
    GameObject::Destroy(parent);
    EXPECT_EQ(Take(), Journal{}) << "destruction waits for the end of the frame";
    Frames(1);
    // Both objects were doomed before this frame began, so they get no Update in it. Each
    // component is disabled and destroyed before the next one is touched, parent first.
    EXPECT_EQ(Take(), (Journal{"p:OnDisable", "p:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
}

TEST_F(GameObjectTest, ComponentsOnAnInactiveObjectWakeAtActivation) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* pooled = GameObject::Create("Pooled", parent);
    pooled->SetActive(false);
    // Adding to an inactive object calls nothing yet: even Awake is put off until the object first
    // becomes active.
    Add(pooled, "x");
    Frames(2);
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(Take(), Journal{}) << "an inactive object stays asleep while its parent toggles";
    pooled->SetActive(true);
    // The delayed Awake runs inside SetActive itself; Start still waits for the next frame.
    EXPECT_EQ(Take(), (Journal{"x:Awake", "x:OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"x:Start", "x:Update", "x:LateUpdate"}));
}

TEST_F(GameObjectTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    GameObject* spawner = GameObject::Create("Spawner");
    Recorder* s = Add(spawner, "spawner");
    // Gets the spawner's own Start out of the way, so that it does not appear in the sequences
    // below.
    Frames(1);
    s->update = [&] {
        Add(GameObject::Create("Spawned"), "new");
        // Clears the hook so that one object is spawned and no more. It stays the last statement
        // because the assignment destroys the running lambda and its captures.
        s->update = nullptr;
    };
    Take();
    Frames(1);
    // The new component wakes at once, in the middle of the spawner's frame, but gets neither
    // Update nor LateUpdate until it has had its Start in the next one.
    EXPECT_EQ(Take(), (Journal{"spawner:Update", "new:Awake", "new:OnEnable", "spawner:LateUpdate"}));
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"new:Start", "spawner:Update", "new:Update", "spawner:LateUpdate", "new:LateUpdate"}));
}

TEST_F(GameObjectTest, DestroyingOthersAndItselfDuringUpdate) {
    GameObject* early = GameObject::Create("Early");
    GameObject* killer = GameObject::Create("Killer");
    GameObject* late = GameObject::Create("Late");
    GameObject* survivor = GameObject::Create("Survivor");
    GameObject::Create("LateChild", late);
    Add(early, "early");
    Recorder* k = Add(killer, "killer");
    Add(late, "late");
    Add(late->Find("LateChild"), "lateChild");
    Add(survivor, "survivor");
    Frames(1);
    Take();
    // The raw pointers dangle after the frame, so these references are what can still be asked
    // whether the objects exist.
    Ref<GameObject> refs[] = {early, killer, late};
    k->update = [&] {
        GameObject::Destroy(early);
        GameObject::Destroy(late);
        GameObject::Destroy(killer);
        GameObject::Destroy(killer);  // twice is harmless
    };
    Frames(1);
    for (const char* tag : {"early", "killer", "late", "lateChild"})
        EXPECT_EQ(CountOf(std::string(tag) + ":OnDestroy"), 1) << tag;
    // Only "late" is checked for no Update: "early" was created before the killer, so its turn can
    // come before the hook runs.
    EXPECT_EQ(CountOf("late:Update"), 0) << "an object destroyed earlier in the frame is not updated";
    EXPECT_EQ(CountOf("survivor:Update"), 1);
    EXPECT_EQ(CountOf("survivor:LateUpdate"), 1);
    for (auto& r : refs) EXPECT_FALSE(r);
    // Five objects were made; three were destroyed by name and LateChild went with its parent,
    // which leaves the survivor.
    EXPECT_EQ(World::ObjectCount(), 1u);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"survivor:Update", "survivor:LateUpdate"}));
}

TEST_F(GameObjectTest, ParentAndChildDestroyedInOneFrame) {
    // Each case dooms overlapping parts of one three-level tree; whatever the order, each object
    // must end exactly once, including those destroyed only through an ancestor.
    struct Case {
        const char* name;
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {"parent first", {"Parent", "Child"}},
        {"child first", {"Child", "Parent"}},
        {"grandchild, then the root", {"Grandchild", "Parent"}},
        {"all three, deepest first", {"Grandchild", "Child", "Parent"}},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        // Comes after the reset, so that nothing recorded while the previous world was torn down
        // counts towards this case.
        journal.clear();
        std::map<std::string, GameObject*> objs;
        objs["Parent"] = GameObject::Create("Parent");
        objs["Child"] = GameObject::Create("Child", objs["Parent"]);
        objs["Grandchild"] = GameObject::Create("Grandchild", objs["Child"]);
        // The map iterates by name, not by creation, so recorders are added in the order Child,
        // Grandchild, Parent. Only counts are compared below, so this does not matter.
        for (auto& [name, o] : objs) Add(o, name);
        Frames(1);
        for (const char* n : c.order) GameObject::Destroy(objs[n]);
        Frames(1);
        for (auto& [name, o] : objs) EXPECT_EQ(CountOf(name + ":OnDestroy"), 1) << c.name << ": " << name;
        EXPECT_EQ(World::ObjectCount(), 0u) << c.name;
        EXPECT_TRUE(World::Roots().empty()) << c.name;
    }
}

// A moved object belongs to its new parent: it goes when that one goes, and no longer when
// the old one does.
TEST_F(GameObjectTest, ReparentingMovesOwnership) {
    struct Case {
        const char* name;
        const char* newParent;  // null: to the root
        const char* destroyed;
        bool movedSurvives;
    };
    const Case cases[] = {
        {"old parent destroyed", "B", "A", true},
        {"new parent destroyed", "B", "B", false},
        {"to the root, old parent destroyed", nullptr, "A", true},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        std::map<std::string, GameObject*> objs;
        objs["A"] = GameObject::Create("A");
        objs["B"] = GameObject::Create("B");
        objs["B"]->transform().setLocalPosition({5, 0, 0});
        objs["A"]->transform().setLocalPosition({1, 2, 0});
        GameObject* moved = GameObject::Create("Moved", objs["A"]);
        // Under A at x 1, a local x of 1 gives world x 2. To stay there under B at x 5, the local
        // x has to become -3.
        moved->transform().setLocalPosition({1, 0, 0});
        Ref<GameObject> ref(moved);
        // The last argument asks for the world position to be kept; a null parent makes the object
        // a root.
        moved->SetParent(c.newParent ? objs[c.newParent] : nullptr, true);
        EXPECT_EQ(moved->transform().position().x, 2) << c.name << ": the world position is kept";
        EXPECT_EQ(objs["A"]->children().size(), 0u) << c.name;
        // Under B it is the first child, index 0; as a root it comes after A and B, index 2.
        EXPECT_EQ(moved->siblingIndex(), c.newParent ? 0 : 2) << c.name;
        GameObject::Destroy(objs[c.destroyed]);
        Frames(1);
        EXPECT_EQ(bool(ref), c.movedSurvives) << c.name;
        // Of three objects, destroying A leaves B and the moved one; destroying B takes the moved
        // one along and leaves A.
        EXPECT_EQ(World::ObjectCount(), c.movedSurvives ? 2u : 1u) << c.name;
    }
}

TEST_F(GameObjectTest, ReparentingUnderItsOwnDescendantIsRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    // Accepting this would close a loop A, B, C, A that no root leads to. The call leaves the tree
    // as it was.
    a->SetParent(c);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(World::Roots().size(), 1u);
    EXPECT_EQ(a->Find("B/C"), c);
}

TEST_F(GameObjectTest, DestroyingAComponentKeepsItsObject) {
    GameObject* o = GameObject::Create("Bar");
    Recorder* r = Add(o, "r");
    Frames(1);
    GameObject::Destroy(r);
    // The lookup changes at once, while OnDisable and OnDestroy wait for the end of the frame.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a doomed component is no longer found";
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"r:OnDisable", "r:OnDestroy"}));
    EXPECT_TRUE(o->components().empty());
    EXPECT_EQ(World::ObjectCount(), 1u);

    // A component and its object destroyed together end once.
    Recorder* again = Add(o, "again");
    Take();
    GameObject::Destroy(again);
    GameObject::Destroy(o);
    Frames(1);
    EXPECT_EQ(Take(), (Journal{"again:OnDisable", "again:OnDestroy"}));
}

}  // namespace
}  // namespace enginetest
