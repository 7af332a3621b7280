#pragma once
#include <functional>
#include <string>

namespace eng {

class GameObject;

// Templates created by resource path ("Prefabs/Block_Bar0"): a registered function builds
// a fresh object each time it is asked.
class Resources {
public:
    static void Register(const std::string& path, std::function<GameObject*()> build);
    static bool Has(const std::string& path);
    static GameObject* Instantiate(const std::string& path);
    static void Clear();
};

}  // namespace eng
