/*
 * Pairs a scene's name with its handle; two are equal only if both match.
 */
#pragma once
#include <string>

namespace eng {

struct Scene {
    std::string name;
    int handle = 0;
    bool operator==(const Scene&) const = default;
};

}  // namespace eng
