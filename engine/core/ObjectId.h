#pragma once
#include <cstdint>

namespace eng {

// Index into the object table plus the generation it was given; generation 0 never lives.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool Valid() const { return generation != 0; }
};

}  // namespace eng
