#pragma once
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace Corvane {

namespace detail {
// "Corvane::Saves::SaveManager" -> "Corvane.Saves.SaveManager": the names tools and logs show.
std::string ReadableTypeName(const std::type_info& type);

template <class T>
eng::Object* AsObject(T* instance) {
    if constexpr (std::is_base_of_v<eng::Object, T>)
        return instance;
    else if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<eng::Object*>(instance);
    else
        return nullptr;
}
struct ServiceEntry {
    void* instance = nullptr;       // a T* for the key T, stored as void* only here
    eng::Object* object = nullptr;  // the same object seen as an engine object, if it is one
    std::string name;
    eng::ObjectId id;
};
}  // namespace detail

// A service reference that reads as null once the service object is destroyed, so a
// service kept in a field never dangles.
template <class T>
class ServiceRef {
public:
    ServiceRef() = default;
    ServiceRef(std::nullptr_t) {}
    explicit ServiceRef(T* p) : ptr_(p) {
        if (eng::Object* o = detail::AsObject(p)) id_ = o->id();
    }
    T* get() const {
        if (!ptr_) return nullptr;
        if (id_.Valid() && !eng::detail::Resolve(id_)) return nullptr;
        return ptr_;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    eng::ObjectId id_;  // invalid for services that are not engine objects
};

// The process-wide registry of services, keyed by exact type: a service bound under its class
// is not found by one of its interfaces, and the other way round. Main thread only.
class ServiceLocator {
public:
    // Registers `instance` under T; the newest binding of a key wins. T is checked at compile
    // time: anything passed must convert to T*.
    template <class T>
    static void Bind(T* instance) {
        BindEntry(typeid(T), Entry{instance, detail::AsObject(instance), detail::ReadableTypeName(typeid(T)), {}});
    }

    // Removes T's binding only while it still points at `instance`: a service that is being
    // destroyed must not take down a newer one bound under the same key.
    template <class T>
    static void Unbind(T* instance) {
        UnbindEntry(typeid(T), instance);
    }

    // The service bound under T, or null (with a warning unless `withoutWarnings`). A service
    // whose object was destroyed reads as not registered.
    template <class T>
    static T* Get(bool withoutWarnings = false) {
        return static_cast<T*>(Lookup(typeid(T), withoutWarnings));
    }

    // Like Get, for callers that keep the service in a field.
    template <class T>
    static ServiceRef<T> GetRef(bool withoutWarnings = false) {
        return ServiceRef<T>(Get<T>(withoutWarnings));
    }

    // Names of the live registered services, sorted (for the scenario runner's state print).
    static std::vector<std::string> RegisteredNames();
    // Forgets every binding. Only tests call this: the registry otherwise lives for the process.
    static void Clear();

private:
    using Entry = detail::ServiceEntry;
    static void BindEntry(const std::type_info& key, Entry entry);
    static void UnbindEntry(const std::type_info& key, const void* instance);
    static void* Lookup(const std::type_info& key, bool withoutWarnings);
};

}  // namespace Corvane
