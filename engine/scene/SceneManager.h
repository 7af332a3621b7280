#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/AsyncOperation.h"
// Scenes instantiate templates by path; the two are loaded together.
#include "engine/scene/Resources.h"  // IWYU pragma: export
#include "engine/scene/Scene.h"

namespace eng {

// Scenes are built in code by functions registered under a name. Switching destroys every
// object of the old scene except those kept with DontDestroyOnLoad, then runs the builder.
class SceneManager {
public:
    static void Register(const std::string& name, std::function<void()> build);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    static bool LoadScene(const std::string& name);  // switches at the end of this frame
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene ActiveScene();
    static Event<Scene, Scene>& activeSceneChanged();
    static bool loading();

    static void Tick();  // engine use, end of frame
    static void Reset();  // no pending load, no active scene, no listeners
    static void Clear();  // forget the registered builders too
};

}  // namespace eng
