/*
 * Queues scene switches and carries them out from Tick, which works on the front request only.
 * Both load calls check the name and append an operation; LoadScene presets its progress to 0.9,
 * so the next Tick that reaches it can activate it. Activate clears the old scene, runs the
 * builder and then tells the listeners, who therefore find the new objects in place.
 */
#include "engine/scene/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
struct State {
    std::map<std::string, std::function<void()>> builders;
    Scene active{"", 0};
    int nextHandle = 1;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    Event<Scene, Scene> changed;
};
State& S() {
    static State s;
    return s;
}

void Activate(const std::string& name) {
    State& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    Scene prev = s.active;
    World::DestroyAllImmediate(true);
    // The counter starts at 1 and is raised before use, so the first scene activated gets handle
    // 2.
    Scene next{name, ++s.nextHandle};
    // Must precede the builder, because new objects take the world's current scene number when
    // constructed.
    World::SetCurrentScene(next.handle);
    s.active = next;
    it->second();
    Log::Info("Scene: " + name + " active");
    s.changed.Invoke(prev, next);
}
}  // namespace

void SceneManager::Register(const std::string& name, std::function<void()> build) { S().builders[name] = std::move(build); }
bool SceneManager::Has(const std::string& name) { return S().builders.count(name) > 0; }
std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : S().builders) out.push_back(k);
    return out;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    op->progress = 0.9f;
    S().pending.push_back(op);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    S().pending.push_back(op);
    return op;
}

Scene SceneManager::ActiveScene() { return S().active; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return S().changed; }
bool SceneManager::loading() { return !S().pending.empty(); }

void SceneManager::Tick() {
    State& s = S();
    if (s.pending.empty()) return;
    auto op = s.pending.front();
    if (op->progress < 0.9f) {
        // From 0 this gives 0.3, 0.6 and 0.9 on three ticks, and the fourth may activate.
        op->progress = std::min(0.9f, op->progress + 0.3f);
        return;
    }
    // A request held back here also holds up those queued behind it.
    if (!op->allowSceneActivation) return;
    // Removed before the builder runs, so loading() no longer counts it; op keeps the operation
    // alive until it is marked done.
    s.pending.erase(s.pending.begin());
    Activate(op->scene);
    op->progress = 1;
    op->isDone = true;
}

void SceneManager::Reset() {
    State& s = S();
    s.pending.clear();
    s.active = {"", 0};
    s.changed.Clear();
    s.nextHandle = 1;
}

void SceneManager::Clear() { S().builders.clear(); }

}  // namespace eng
