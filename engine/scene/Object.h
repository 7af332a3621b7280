#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

// Index into the object table plus the generation it was given; generation 0 never lives.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool Valid() const { return generation != 0; }
};

// Base of everything a handle can point at (game objects, components).
class Object {
public:
    Object();
    Object(const Object&);             // a copy is a new object with its own id
    Object& operator=(const Object&);  // keeps this object's id
    virtual ~Object();
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

namespace detail {
Object* Resolve(ObjectId id);
size_t LiveObjectCount();
}  // namespace detail

// Generation-checked handle: reads as null once its object is gone, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return static_cast<T*>(detail::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace eng
