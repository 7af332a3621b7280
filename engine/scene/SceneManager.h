#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

struct Scene {
    std::string name;
    int handle = 0;
    bool operator==(const Scene&) const = default;
};

// A background load. Progress climbs over a few frames and stops at 0.9 while activation is
// held back; once allowed, the scene is switched at the end of that frame and isDone turns true.
struct AsyncOperation {
    std::string scene;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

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

// Templates created by resource path ("Prefabs/Block_Bar0"): a registered function builds
// a fresh object each time it is asked.
class Resources {
public:
    static void Register(const std::string& path, std::function<class GameObject*()> build);
    static bool Has(const std::string& path);
    static class GameObject* Instantiate(const std::string& path);
    static void Clear();
};

}  // namespace eng
