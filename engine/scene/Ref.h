/*
 * Stores an object's id and has Resolve look up the pointer on each get(), without owning the
 * object.
 */
#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

// Generation-checked handle: reads as null once its object is gone, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    // A dead handle converts to an empty one, since get() gives null.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return static_cast<T*>(detail::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Compares ids unresolved: a dead handle differs from an empty one, though both read as null.
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace eng
