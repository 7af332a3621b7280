#pragma once
#include <cstddef>

#include "engine/core/ObjectId.h"

namespace eng {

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

}  // namespace eng
