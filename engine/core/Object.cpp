/*
 * Registers each object's address in one slot table for its lifetime, so an id kept past
 * destruction resolves to null.
 */
#include "engine/core/Object.h"

#include "engine/core/SlotTable.h"

namespace eng {
namespace {
SlotTable<Object*>& Table() {
    // Built on first use, so objects constructed during static initialization already find it.
    static SlotTable<Object*> t;
    return t;
}
ObjectId Register(Object* o) {
    SlotId id = Table().Add(o);
    return {id.index, id.generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}
Object::Object(const Object&) : id_(Register(this)) {}
Object& Object::operator=(const Object&) { return *this; }

Object::~Object() { Table().Remove(id_.index); }

namespace detail {
Object* Resolve(ObjectId id) {
    Object* const* o = Table().Get(SlotId{id.index, id.generation});
    return o ? *o : nullptr;
}
size_t LiveObjectCount() { return Table().size(); }
}  // namespace detail

}  // namespace eng
