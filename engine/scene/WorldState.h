#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Component;
class GameObject;

// Engine use only: the live set of objects and the per-frame lists that World, GameObject and
// Component keep between them.
struct WorldState {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> components;              // every attached component, in attach order
    std::vector<Component*> updaters, lateUpdaters;  // those that override the pass
    std::vector<Component*> startQueue;
    bool startDirty = false;  // something may have become ready to start
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    uint64_t nextOrder = 1;
    int scene = 1;
    size_t objectCount = 0;
    bool compactNeeded = false;
    bool startCapWarned = false, destroyCapWarned = false;

    static WorldState& Get();
    // A component's place in one of the lists, kept in the component so that leaving is O(1).
    static void Track(Component* c, std::vector<Component*>& list, int32_t& slot);
    static void Untrack(std::vector<Component*>& list, int32_t& slot);
    // Takes an object out of its parent's (or the world's) list and hands over its ownership.
    std::unique_ptr<GameObject> Detach(GameObject* o);
};

}  // namespace eng
