/*
 * Builds, links, wakes, copies and retires the objects of the scene tree. A parent owns its
 * children through unique_ptr and the world state owns the roots, while the world's component
 * lists hold plain pointers that the destructor takes out again. Changes to the active flag or the
 * parent first sample activeInHierarchy, then hand that old value to PropagateActive, which runs
 * the lifecycle calls if the state flipped. Destroy only marks and queues, so pointers stay usable
 * until the queue is handled.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/routine/Routine.h"
#include "engine/scene/WorldState.h"

namespace eng {
namespace {
WorldState& W() { return WorldState::Get(); }
}  // namespace

// Attach reads these flags when it chooses the update lists, so a later call changes the flags but
// not the lists the component is in.
void GameObject::MarkPasses(Component& c, bool update, bool lateUpdate) {
    c.hasUpdate_ = update;
    c.hasLateUpdate_ = lateUpdate;
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {
    order_ = W().nextOrder++;
    scene_ = W().scene;
    ++W().objectCount;
}

GameObject::~GameObject() {
    // Taken out first, so nothing that runs while they go finds them in a half-emptied list.
    auto children = std::move(children_);
    children.clear();
    auto& w = W();
    for (auto& c : components_) {
        // The lists got raw pointers in Attach, so each entry must go before components_.clear()
        // frees the component.
        WorldState::Untrack(w.components, c->slot_);
        WorldState::Untrack(w.updaters, c->updateSlot_);
        WorldState::Untrack(w.lateUpdaters, c->lateSlot_);
        w.compactNeeded = true;
        WorldState::Untrack(w.startQueue, c->startSlot_);
    }
    components_.clear();
    --w.objectCount;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* o = owned.get();
    if (parent) {
        o->parent_ = parent;
        o->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        W().roots.push_back(std::move(owned));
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
    WorldState::Track(raw, w.components, raw->slot_);
    if (raw->hasUpdate_) WorldState::Track(raw, w.updaters, raw->updateSlot_);
    if (raw->hasLateUpdate_) WorldState::Track(raw, w.lateUpdaters, raw->lateSlot_);
    WorldState::Track(raw, w.startQueue, raw->startSlot_);
    w.startDirty = true;
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake can change all three: switching its object off and on again, for instance, already
        // runs OnEnable through PropagateActive, and enabledCalled_ prevents a second one.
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
    // Loops by index because a callback may attach components or children, and growing the vector
    // would invalidate iterators.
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
            // The flag changes before the callback, so a nested activation change made inside it
            // sees the new state.
            c->enabledCalled_ = false;
            Routines::StopOwner(c->id());
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i].get();
        // A child that is off itself was inactive before and stays so, which lets its whole branch
        // be skipped; the others shared this object's old state.
        if (ch->activeSelf_) ch->PropagateActive(wasActive);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // Under an inactive parent both the old and new states are false, so only the flag changes and
    // no callback runs.
    PropagateActive(was);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose is read while the old parent still applies; scale is not restored afterwards.
    Vec3 world = transform_.position();
    float rot = transform_.rotation();
    bool was = activeInHierarchy();
    std::unique_ptr<GameObject> self = W().Detach(this);
    parent_ = parent;
    (parent ? parent->children_ : W().roots).push_back(std::move(self));
    if (parent) scene_ = parent->scene_;
    if (keepWorldPosition) {
        transform_.setPosition(world);
        transform_.setRotation(rot);
    }
    PropagateActive(was);
}

// For "a/b", head is "a" and "b" is looked up inside it. The first live child with a matching name
// decides: if the rest is not found there, later siblings of that name are not tried.
GameObject* GameObject::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& ch : children_)
        if (ch->name_ == head && !ch->destroyRequested_)
            return slash == std::string_view::npos ? ch.get() : ch->Find(path.substr(slash + 1));
    return nullptr;
}

int GameObject::siblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : W().roots;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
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
        // A root has no parent to offset it, so the original's world pose becomes the copy's local
        // one.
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
    // With the copy's root off, nested copies restore their own flags without waking; the
    // outermost SetActive below then wakes the tree, parents before children.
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
            for (auto& ch : o->children_) Apply(ch.get());
        }
    };
    Mark::Apply(obj);
    // Only the top object is queued, since its destructor takes the descendants with it.
    W().destroyQueue.push_back(obj);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    // From here on PropagateActive passes over the component and CloneTree leaves it out of
    // copies.
    c->destroyRequested_ = true;
    W().componentDestroyQueue.push_back(c);
}

}  // namespace eng
