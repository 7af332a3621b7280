/*
 * Two maps carry the reuse: one leads from a copy to its template's key, the other from that key
 * to the copies waiting. Take pops the newest waiting copy or instantiates one and records its
 * origin; Return looks that origin up to find the right list. Both maps store ids, so Return does
 * not need the template itself.
 */
#include "framework/presentation/ObjectPool.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Corvane::Components {

ObjectPool* ObjectPool::Shared() {
    static eng::Ref<ObjectPool> shared;
    if (ObjectPool* p = shared.get()) return p;
    eng::GameObject* go = eng::GameObject::Create("ObjectPool");
    go->DontDestroyOnLoad();
    ObjectPool* p = go->AddComponent<ObjectPool>();
    shared = p;
    return p;
}

eng::GameObject* ObjectPool::Take(const eng::GameObject* original, eng::Vec3 position, eng::GameObject* parent) {
    if (!original) return nullptr;
    uint64_t key = Key(original->id());
    eng::GameObject* obj = nullptr;
    auto& waiting = free_[key];
    // The newest copy is tried first, and dead entries are dropped on the way, so the loop ends
    // with a live copy or an empty list.
    while (!waiting.empty() && !obj) {  // copies destroyed meanwhile read as null
        obj = waiting.back().get();
        waiting.pop_back();
    }
    if (!obj) {
        obj = eng::GameObject::Instantiate(original, gameObject());
        // A new copy is hidden like a returned one, so both kinds are moved while inactive and
        // appear only once they are in place.
        obj->SetActive(false);
        madeFrom_[Key(obj->id())] = key;
    }
    obj->SetParent(parent);
    obj->transform().setPosition(position);
    obj->transform().setLocalRotation(0);
    obj->SetActive(true);
    return obj;
}

void ObjectPool::Return(eng::GameObject* obj) {
    if (!obj) return;
    auto made = madeFrom_.find(Key(obj->id()));
    if (made == madeFrom_.end()) {
        eng::GameObject::Destroy(obj);
        return;
    }
    auto& waiting = free_[made->second];
    if (std::any_of(waiting.begin(), waiting.end(), [obj](const eng::Ref<eng::GameObject>& r) { return r == obj; }))
        return;
    obj->SetActive(false);
    obj->SetParent(gameObject());
    waiting.push_back(obj);
}

size_t ObjectPool::Waiting(const eng::GameObject* original) const {
    if (!original) return 0;
    auto it = free_.find(Key(original->id()));
    if (it == free_.end()) return 0;
    return size_t(std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return r.get() != nullptr; }));
}

}  // namespace Corvane::Components
