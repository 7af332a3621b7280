#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/ChildList.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace eng {

namespace detail {
// dynamic_cast with the answer remembered per dynamic type. Lookups run over every object each
// frame (render pass, interface layout), and a failing dynamic_cast walks the class chain
// comparing type names.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);  // an interface beside Component: a cross cast
    } else {
        struct Known {
            const std::type_info* type;
            bool is;
        };
        static std::vector<Known> known;
        const std::type_info* type = &typeid(*c);
        for (const Known& k : known)
            if (k.type == type) return k.is ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        known.push_back({type, t != nullptr});
        return t;
    }
}
}  // namespace detail

// A scene object: name, tag, layer, active flag, a transform, children and components.
// Create with GameObject::Create; destroy with GameObject::Destroy (takes effect at frame end).
// An object owns its children and its components; the world owns the roots.
class GameObject : public Object {
public:
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Deep copy of an object, its components (those that can be copied) and children.
    static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
    static void Destroy(GameObject* obj);
    static void Destroy(Component* c);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    ChildList children() const { return ChildList(children_); }
    // Direct child by name; "a/b" walks down a path.
    GameObject* Find(std::string_view path) const;
    int siblingIndex() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // A type that does not declare Update has &T::Update of Component's own type.
        MarkPasses(*c, !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                   !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>);
        return static_cast<T*>(Attach(std::move(c)));
    }
    static void MarkPasses(Component& c, bool update, bool lateUpdate);
    Component* Attach(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        if constexpr (requires { T::kKind; })
            if (!(kinds_ & T::kKind)) return nullptr;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (includeInactive || ch->activeSelf_)
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // A component of an engine type (kinds::Canvas, ...) is attached: for systems that must
    // not know the type itself.
    bool HasComponentOfKind(uint32_t kind) const {
        if (!(kinds_ & kind)) return false;
        for (auto& c : components_)
            if ((c->kind() & kind) && !c->destroyRequested()) return true;
        return false;
    }

    // Survives scene changes.
    void DontDestroyOnLoad();
    bool dontDestroy() const { return dontDestroy_; }
    int scene() const { return scene_; }
    bool destroyRequested() const { return destroyRequested_; }
    uint64_t creationOrder() const { return order_; }

private:
    friend struct World;
    friend struct WorldState;
    explicit GameObject(std::string name);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void PropagateActive(bool wasActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool dontDestroy_ = false;
    int scene_ = 0;
    uint64_t order_ = 0;
    uint32_t kinds_ = 0;  // bits of the engine component types attached
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

// Most code that makes objects also looks them up in the world; the two headers come together,
// and the world's searches are defined here, where the objects they walk are known.
#include "engine/scene/World.h"  // IWYU pragma: export

namespace eng {

template <class T>
T* World::FindObjectOfType(bool includeInactive) {
    for (auto* r : Roots())
        if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (auto* r : Roots()) {
        auto v = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

}  // namespace eng
