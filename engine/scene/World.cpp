#include "engine/scene/World.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WorldState.h"

namespace eng {

// Never destroyed: objects left at exit must not be torn down after the routine and object
// tables they call into are gone.
WorldState& WorldState::Get() {
    static WorldState* w = new WorldState;
    return *w;
}

void WorldState::Track(Component* c, std::vector<Component*>& list, int32_t& slot) {
    slot = int32_t(list.size());
    list.push_back(c);
}

void WorldState::Untrack(std::vector<Component*>& list, int32_t& slot) {
    if (slot >= 0 && size_t(slot) < list.size()) list[size_t(slot)] = nullptr;
    slot = -1;
}

std::unique_ptr<GameObject> WorldState::Detach(GameObject* o) {
    auto& list = o->parent_ ? o->parent_->children_ : roots;
    auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    o->parent_ = nullptr;
    return owned;
}

namespace {
WorldState& W() { return WorldState::Get(); }

// Passes over lists that the pass itself may refill stop after this many rounds, so a chain
// that never ends cannot hang the frame; what is left waits for the next frame.
constexpr size_t kStartRounds = 64;
constexpr size_t kDestroyRounds = 16;
}  // namespace

void World::StartPending() {
    auto& w = W();
    if (!w.startDirty) return;
    w.startDirty = false;
    // Components added by a Start run their own Start in the same pass.
    for (size_t round = 0; !w.startQueue.empty(); ++round) {
        if (round == kStartRounds) {
            auto ready = std::count_if(w.startQueue.begin(), w.startQueue.end(),
                                       [](Component* c) { return c && !c->started_ && c->isActiveAndEnabled(); });
            if (ready > 0 && !w.startCapWarned) {
                Log::Warning("World: components kept adding components in Start for " + std::to_string(kStartRounds) +
                             " rounds in one frame; " + std::to_string(ready) + " start in a later frame");
                w.startCapWarned = true;
            }
            w.startDirty = true;
            break;
        }
        // Destroyed components left empty places behind (taking them out one by one would cost
        // the whole queue per component); the queue is rebuilt here, each keeping its place.
        std::vector<Component*> batch;
        std::vector<Component*> queue = std::move(w.startQueue);
        w.startQueue.clear();
        for (auto* c : queue) {
            if (!c) continue;
            c->startSlot_ = -1;
            if (c->started_) continue;
            if (c->isActiveAndEnabled()) batch.push_back(c);
            else if (!c->destroyRequested_) WorldState::Track(c, w.startQueue, c->startSlot_);
        }
        if (batch.empty()) break;
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            // A Start may destroy or disable later members of the batch (deletion itself waits
            // for the end of the frame, so the pointer stays good).
            if (c->started_ || !c->isActiveAndEnabled()) {
                if (!c->started_ && !c->destroyRequested_) WorldState::Track(c, w.startQueue, c->startSlot_);
                continue;
            }
            c->started_ = true;
            c->Start();
        }
    }
}

void World::UpdateAll() {
    auto& w = W();
    size_t n = w.updaters.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.updaters[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void World::LateUpdateAll() {
    auto& w = W();
    size_t n = w.lateUpdaters.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = w.lateUpdaters[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void World::FlushDestroyed() {
    auto& w = W();
    for (size_t round = 0; !w.destroyQueue.empty() || !w.componentDestroyQueue.empty(); ++round) {
        if (round == kDestroyRounds) {
            if (!w.destroyCapWarned)
                Log::Warning("World: destruction kept destroying more for " + std::to_string(kDestroyRounds) +
                             " rounds in one frame; " +
                             std::to_string(w.destroyQueue.size() + w.componentDestroyQueue.size()) +
                             " go at the end of a later frame");
            w.destroyCapWarned = true;
            break;
        }
        auto comps = std::move(w.componentDestroyQueue);
        w.componentDestroyQueue.clear();
        for (auto* c : comps) {
            GameObject* owner = c->gameObject_;
            if (!owner || owner->destroyRequested_) continue;  // goes with its object
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            WorldState::Untrack(w.components, c->slot_);
            WorldState::Untrack(w.updaters, c->updateSlot_);
            WorldState::Untrack(w.lateUpdaters, c->lateSlot_);
            w.compactNeeded = true;
            WorldState::Untrack(w.startQueue, c->startSlot_);
            std::erase_if(owner->components_, [c](auto& p) { return p.get() == c; });
            owner->kinds_ = 0;
            for (auto& rest : owner->components_) owner->kinds_ |= rest->kind();
        }
        auto objs = std::move(w.destroyQueue);
        w.destroyQueue.clear();
        for (auto* o : objs) {
            struct Walk {
                static void Finish(GameObject* g) {
                    for (size_t i = 0; i < g->components_.size(); ++i) {
                        Component* c = g->components_[i].get();
                        if (c->enabledCalled_) {
                            c->enabledCalled_ = false;
                            c->OnDisable();
                        }
                        if (c->awoken_) {
                            c->awoken_ = false;
                            c->OnDestroy();
                        }
                        Routines::StopOwner(c->id());
                        Routines::CancelInvokes(c->id());
                    }
                    for (size_t i = 0; i < g->children_.size(); ++i) Finish(g->children_[i].get());
                }
            };
            Walk::Finish(o);
        }
        // Detach every doomed object first, so a child queued together with its parent is
        // deleted once, by its own entry. One pass per list they sit in: taking them out one by
        // one searched the whole list for each (a thousand bars of one parent, a million steps).
        std::unordered_set<GameObject*> dying(objs.begin(), objs.end());
        std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
        std::unordered_set<const void*> seen;
        for (auto* o : objs) {
            auto* list = o->parent_ ? &o->parent_->children_ : &w.roots;
            if (seen.insert(list).second) lists.push_back(list);
        }
        std::unordered_map<GameObject*, std::unique_ptr<GameObject>> taken;
        for (auto* list : lists) {
            auto keep = list->begin();
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (dying.count(it->get())) {
                    (*it)->parent_ = nullptr;
                    GameObject* raw = it->get();
                    taken.emplace(raw, std::move(*it));
                } else {
                    if (keep != it) *keep = std::move(*it);
                    ++keep;
                }
            }
            list->erase(keep, list->end());
        }
        for (auto* o : objs)  // deleted in the order they were destroyed
            if (auto it = taken.find(o); it != taken.end()) it->second.reset();
    }
    if (w.compactNeeded) {
        auto compact = [](std::vector<Component*>& list, int32_t Component::*slot) {
            size_t out = 0;
            for (Component* c : list)
                if (c) {
                    c->*slot = int32_t(out);
                    list[out++] = c;
                }
            list.resize(out);
        };
        compact(w.components, &Component::slot_);
        compact(w.updaters, &Component::updateSlot_);
        compact(w.lateUpdaters, &Component::lateSlot_);
        w.compactNeeded = false;
    }
}

void World::DestroyAllImmediate(bool keepDontDestroy) {
    auto& w = W();
    std::vector<GameObject*> roots;
    for (auto& r : w.roots) roots.push_back(r.get());
    for (auto* r : roots)
        if (!(keepDontDestroy && r->dontDestroy_)) GameObject::Destroy(r);
    FlushDestroyed();
}

void World::Reset() {
    auto& w = W();
    // An OnDestroy may make new objects; give such chains a few frames' worth of rounds, then
    // let whatever is left go without OnDestroy, so that nothing reaches the next run. It is
    // still switched off: an enabled component may sit in a set that outlives it.
    for (int i = 0; i < 8 && !w.roots.empty(); ++i) DestroyAllImmediate(false);
    for (int i = 0; i < 8 && !w.roots.empty(); ++i) {
        w.destroyQueue.clear();
        w.componentDestroyQueue.clear();
        auto left = std::move(w.roots);
        struct Off {
            static void Tree(GameObject* g) {
                for (auto& c : g->components_)
                    if (c->enabledCalled_) {
                        c->enabledCalled_ = false;
                        c->OnDisable();
                    }
                for (size_t k = 0; k < g->children_.size(); ++k) Tree(g->children_[k].get());
            }
        };
        for (auto& r : left) Off::Tree(r.get());
        left.clear();
    }
    if (!w.roots.empty())
        Log::Error("World: " + std::to_string(w.roots.size()) + " objects kept being made while the world was reset");
    w.destroyQueue.clear();
    w.componentDestroyQueue.clear();
    w.nextOrder = 1;
    w.scene = 1;
    w.startCapWarned = w.destroyCapWarned = false;
}

ChildList World::Roots() { return ChildList(W().roots); }
size_t World::ObjectCount() { return W().objectCount; }
int World::CurrentScene() { return W().scene; }
void World::SetCurrentScene(int scene) { W().scene = scene; }

GameObject* World::Find(std::string_view name) {
    struct Search {
        static GameObject* In(GameObject* o, std::string_view n) {
            if (!o->activeSelf() || o->destroyRequested()) return nullptr;
            if (o->name() == n) return o;
            for (auto* ch : o->children())
                if (auto* f = In(ch, n)) return f;
            return nullptr;
        }
    };
    for (auto* r : Roots())
        if (auto* f = Search::In(r, name)) return f;
    return nullptr;
}

}  // namespace eng
