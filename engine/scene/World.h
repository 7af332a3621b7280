#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/ChildList.h"

namespace eng {

class GameObject;

// The live set of objects and the per-frame lifecycle passes over it.
struct World {
    static void StartPending();
    static void UpdateAll();
    static void LateUpdateAll();
    static void FlushDestroyed();
    static void DestroyAllImmediate(bool keepDontDestroy);
    // Destroys everything and starts the counters again, as in a fresh process.
    static void Reset();
    static ChildList Roots();
    static size_t ObjectCount();
    static int CurrentScene();
    static void SetCurrentScene(int scene);
    // Find the first active component of a type anywhere in the world (defined with
    // GameObject, which they search).
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    static GameObject* Find(std::string_view name);  // first active root or descendant with this name
};

}  // namespace eng
