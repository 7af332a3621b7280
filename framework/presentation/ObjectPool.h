#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/core/ObjectId.h"
#include "engine/scene/Ref.h"

namespace eng {
class GameObject;
}

namespace Corvane::Components {

// Reuses copies of templates instead of creating and destroying them again and again (effects,
// recycled objects). Returned objects wait hidden under the pool's own object, which outlives
// scene changes, and come back shown, at the asked position, under the asked parent.
class ObjectPool : public eng::Component {
public:
    // The pool of the running game; made on first use.
    static ObjectPool* Shared();

    // A copy of `original`: a returned one when there is one, else a new one.
    eng::GameObject* Take(const eng::GameObject* original, eng::Vec3 position, eng::GameObject* parent = nullptr);
    // Hides the object and keeps it for the next Take of its template. An object the pool did
    // not make is destroyed instead (nothing could ask for it again); returning one twice keeps
    // it once.
    void Return(eng::GameObject* obj);

    size_t Waiting(const eng::GameObject* original) const;
    const char* TypeName() const override { return "ObjectPool"; }

private:
    static uint64_t Key(eng::ObjectId id) { return uint64_t(id.index) << 32 | id.generation; }
    std::map<uint64_t, std::vector<eng::Ref<eng::GameObject>>> free_;  // by template
    std::map<uint64_t, uint64_t> madeFrom_;                             // copy -> template
};

}  // namespace Corvane::Components
