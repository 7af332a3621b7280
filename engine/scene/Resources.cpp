/*
 * Maps paths to builder functions and runs the matching one on each Instantiate call, handing back
 * whatever it returns.
 */
#include "engine/scene/Resources.h"

#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {
std::map<std::string, std::function<GameObject*()>>& Templates() {
    // Created on first use, so Register also works during static initialisation.
    static std::map<std::string, std::function<GameObject*()>> t;
    return t;
}
}  // namespace

void Resources::Register(const std::string& path, std::function<GameObject*()> build) {
    // Registering a path again replaces its earlier builder.
    Templates()[path] = std::move(build);
}
bool Resources::Has(const std::string& path) { return Templates().count(path) > 0; }
GameObject* Resources::Instantiate(const std::string& path) {
    auto it = Templates().find(path);
    if (it == Templates().end()) {
        Log::Error("Resource '" + path + "' not found");
        return nullptr;
    }
    return it->second();
}
void Resources::Clear() { Templates().clear(); }

}  // namespace eng
