#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"

namespace eng {
namespace {
struct WorldState {
    std::vector<GameObject*> roots;
    std::vector<Component*> components;  // every attached component, in attach order
    std::vector<Component*> updaters, lateUpdaters;  // those that override the pass
    std::vector<Component*> startQueue;
    bool startDirty = false;  // something may have become ready to start
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    uint64_t nextOrder = 1;
    int scene = 1;
    size_t objectCount = 0;
    bool compactNeeded = false;
};
WorldState& W() {
    static WorldState w;
    return w;
}

void Track(Component* c, std::vector<Component*>& list, int32_t& slot) {
    slot = int32_t(list.size());
    list.push_back(c);
}
void Untrack(std::vector<Component*>& list, int32_t& slot) {
    if (slot >= 0 && size_t(slot) < list.size()) list[size_t(slot)] = nullptr;
    slot = -1;
}

}  // namespace

// ---- Transform -------------------------------------------------------------------------------

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 s = lossyScale();
    Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    return position() + Rotate(scaled, rotation());
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 d = Rotate(world - position(), -rotation());
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vec3 Transform::position() const {
    GameObject* p = owner_->parent();
    return p ? p->transform().TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_->parent();
    localPosition_ = p ? p->transform().InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    GameObject* p = owner_->parent();
    return p ? p->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
    GameObject* p = owner_->parent();
    localRotation_ = p ? worldDegrees - p->transform().rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    GameObject* p = owner_->parent();
    if (!p) return localScale_;
    Vec3 ps = p->transform().lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

// ---- Component -------------------------------------------------------------------------------

Component::Component(const Component& o)
    : Object(o), enabled_(o.enabled_), hasUpdate_(o.hasUpdate_), hasLateUpdate_(o.hasLateUpdate_) {}

void GameObject::MarkPasses(Component& c, bool update, bool lateUpdate) {
    c.hasUpdate_ = update;
    c.hasLateUpdate_ = lateUpdate;
}

Component::~Component() {
    Routines::StopOwner(id());
    Routines::CancelInvokes(id());
}

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested_;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (e) W().startDirty = true;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (e && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        Routines::StopOwner(id());
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine r) { return StartRoutine(std::string(), std::move(r)); }
RoutineHandle Component::StartRoutine(std::string name, Routine r) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine '" + name + "' not started: its component is inactive");
        return {};
    }
    return Routines::Start(std::move(r), id(), std::move(name));
}
void Component::StopRoutine(const std::string& name) { Routines::StopNamed(id(), name); }
void Component::StopRoutine(RoutineHandle h) { Routines::Stop(h); }
void Component::StopAllRoutines() { Routines::StopOwner(id()); }
bool Component::IsRoutineRunning(const std::string& name) const { return Routines::IsRunning(id(), name); }
void Component::Invoke(std::string name, float delay, std::function<void()> fn, bool unscaled) {
    Routines::Invoke(id(), std::move(name), delay, std::move(fn), unscaled);
}
void Component::CancelInvoke(const std::string& name) { Routines::CancelInvoke(id(), name); }
void Component::CancelInvoke() { Routines::CancelInvokes(id()); }
bool Component::IsInvoking(const std::string& name) const { return Routines::IsInvoking(id(), name); }

// ---- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {
    order_ = W().nextOrder++;
    scene_ = W().scene;
    ++W().objectCount;
}

GameObject::~GameObject() {
    for (auto* ch : children_) delete ch;
    children_.clear();
    auto& w = W();
    for (auto& c : components_) {
        Untrack(w.components, c->slot_);
        Untrack(w.updaters, c->updateSlot_);
        Untrack(w.lateUpdaters, c->lateSlot_);
        w.compactNeeded = true;
        if (!c->started_) std::erase(w.startQueue, c.get());
    }
    components_.clear();
    --w.objectCount;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto* o = new GameObject(std::move(name));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->scene_ = parent->scene_;
    } else {
        W().roots.push_back(o);
    }
    return o;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->order_ = W().nextOrder++;
    kinds_ |= raw->kind();
    components_.push_back(std::move(c));
    auto& w = W();
    Track(raw, w.components, raw->slot_);
    if (raw->hasUpdate_) Track(raw, w.updaters, raw->updateSlot_);
    if (raw->hasLateUpdate_) Track(raw, w.lateUpdaters, raw->lateSlot_);
    w.startQueue.push_back(raw);
    w.startDirty = true;
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && !raw->destroyRequested_ && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
    return raw;
}

void GameObject::PropagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) W().startDirty = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyRequested_) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Routines::StopOwner(c->id());
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i];
        if (ch->activeSelf_) ch->PropagateActive(wasActive);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(was);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    Vec3 world = transform_.position();
    float rot = transform_.rotation();
    bool was = activeInHierarchy();
    auto& siblings = parent_ ? parent_->children_ : W().roots;
    std::erase(siblings, this);
    parent_ = parent;
    (parent ? parent->children_ : W().roots).push_back(this);
    if (parent) scene_ = parent->scene_;
    if (keepWorldPosition) {
        transform_.setPosition(world);
        transform_.setRotation(rot);
    }
    PropagateActive(was);
}

GameObject* GameObject::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto* ch : children_)
        if (ch->name_ == head && !ch->destroyRequested_)
            return slash == std::string_view::npos ? ch : ch->Find(path.substr(slash + 1));
    return nullptr;
}

int GameObject::siblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : W().roots;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->dontDestroy_ = true;
}

namespace {
GameObject* CloneTree(const GameObject* src, GameObject* parent);
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    GameObject* copy = CloneTree(original, parent);
    if (!parent) {
        copy->transform().setLocalPosition(original->transform().position());
        copy->transform().setLocalRotation(original->transform().rotation());
    }
    return copy;
}

namespace {
GameObject* CloneTree(const GameObject* src, GameObject* parent) {
    GameObject* o = GameObject::Create(src->name(), parent);
    o->setTag(src->tag());
    o->setLayer(src->layer());
    o->transform().setLocalPosition(src->transform().localPosition());
    o->transform().setLocalScale(src->transform().localScale());
    o->transform().setLocalRotation(src->transform().localRotation());
    // Components wake only once the whole copy exists, so Awake sees its children.
    bool active = src->activeSelf();
    o->SetActive(false);
    for (auto* ch : src->children()) CloneTree(ch, o);
    for (auto& c : src->components())
        if (!c->destroyRequested())
            if (auto copy = c->Clone()) o->Attach(std::move(copy));
    o->SetActive(active);
    return o;
}
}  // namespace

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_) return;
    struct Mark {
        static void Apply(GameObject* o) {
            o->destroyRequested_ = true;
            for (auto& c : o->components_) c->destroyRequested_ = true;
            for (auto* ch : o->children_) Apply(ch);
        }
    };
    Mark::Apply(obj);
    W().destroyQueue.push_back(obj);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    c->destroyRequested_ = true;
    W().componentDestroyQueue.push_back(c);
}

// ---- World -----------------------------------------------------------------------------------

void World::StartPending() {
    auto& w = W();
    if (!w.startDirty) return;
    w.startDirty = false;
    // Components added by a Start run their own Start in the same pass.
    for (size_t guard = 0; guard < 64 && !w.startQueue.empty(); ++guard) {
        std::vector<Component*> batch;
        std::vector<Component*> keep;
        for (auto* c : w.startQueue) {
            if (c->started_) continue;
            if (c->isActiveAndEnabled()) batch.push_back(c);
            else if (!c->destroyRequested_) keep.push_back(c);
        }
        w.startQueue = std::move(keep);
        if (batch.empty()) break;
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            // A Start may destroy or disable later members of the batch (deletion itself waits
            // for the end of the frame, so the pointer stays good).
            if (c->started_ || !c->isActiveAndEnabled()) {
                if (!c->started_ && !c->destroyRequested_) w.startQueue.push_back(c);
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
    for (int guard = 0; guard < 16 && (!w.destroyQueue.empty() || !w.componentDestroyQueue.empty()); ++guard) {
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
            Untrack(w.components, c->slot_);
            Untrack(w.updaters, c->updateSlot_);
            Untrack(w.lateUpdaters, c->lateSlot_);
            w.compactNeeded = true;
            std::erase(w.startQueue, c);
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
                    for (size_t i = 0; i < g->children_.size(); ++i) Finish(g->children_[i]);
                }
            };
            Walk::Finish(o);
        }
        // Detach every doomed object first, so a child queued together with its parent is
        // deleted once, by its own entry.
        for (auto* o : objs) std::erase(o->parent_ ? o->parent_->children_ : w.roots, o);
        for (auto* o : objs) delete o;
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
    for (auto* r : std::vector<GameObject*>(w.roots))
        if (!(keepDontDestroy && r->dontDestroy_)) GameObject::Destroy(r);
    FlushDestroyed();
}

const std::vector<GameObject*>& World::Roots() { return W().roots; }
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
    for (auto* r : W().roots)
        if (auto* f = Search::In(r, name)) return f;
    return nullptr;
}

}  // namespace eng
