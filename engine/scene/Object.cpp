/*
 * Gives each Object an id from one shared slot table and turns ids back into pointers.
 * Construction fills a free or new slot; destruction empties it and raises its generation, so
 * Resolve answers null for older ids.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace eng {
namespace {
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // index 0 stays unused so a zeroed id never resolves
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Table& T() {
    static Table t;
    return t;
}
ObjectId Register(Object* o) {
    Table& t = T();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].ptr = o;
    ++t.live;
    return {index, t.slots[index].generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}
Object::Object(const Object&) : id_(Register(this)) {}
Object& Object::operator=(const Object&) { return *this; }

// Runs after the derived destructors, so the id still resolves while they run.
Object::~Object() {
    Table& t = T();
    Slot& s = t.slots[id_.index];
    s.ptr = nullptr;
    // Wrapping from 4294967295 skips 0, which Resolve rejects.
    if (++s.generation == 0) s.generation = 1;
    // Slot 5 freed at generation 1 is next given out as {5, 2}, which {5, 1} no longer matches.
    t.freeList.push_back(id_.index);
    --t.live;
}

namespace detail {
Object* Resolve(ObjectId id) {
    if (id.generation == 0) return nullptr;
    Table& t = T();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
}
size_t LiveObjectCount() { return T().live; }
}  // namespace detail

}  // namespace eng
