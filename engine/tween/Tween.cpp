/*
 * Runs timed interpolations kept in one process-wide table. Each creator builds two closures,
 * begin to capture the start value and apply to write the value for an eased fraction, and passes
 * them to Add, which stores them or finishes the tween on the spot. Tick advances the stored
 * entries in creation order, and frees a finished one before calling its completion callback.
 * Callbacks may start or kill tweens, so Tick and the bulk kills walk a copy of the order and
 * check each slot before using it.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/core/SlotTable.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

namespace eng {
namespace {

constexpr double kSlack = 1e-5;  // same as routine waits, so equal lengths end in the same frame

// A tween that has not ended. Elapsed time counts from creation and includes the delay; begun
// records that the start value has been read, which must happen once, before the first apply.
struct Entry {
    ObjectId target;
    std::string id;
    double elapsed = 0;
    float duration = 0, delay = 0;
    Ease ease = Ease::Linear;
    Curve curve;  // none when empty
    bool unscaled = false;
    bool begun = false;
    uint64_t frame = 0;
    std::function<void()> begin;      // reads the start value
    std::function<void(float)> apply; // eased fraction 0..1
    std::function<void()> onComplete;
};

struct State {
    SlotTable<Entry> entries;
    // Must list exactly the slots in use: IsRunning and the counting functions index entries
    // through it without checking that they are live.
    std::vector<uint32_t> order;  // creation order of live entries
};
State& S() {
    static State s;
    return s;
}

// Ends an entry without its callback. Both containers change together, which keeps the order list
// free of dead slots.
void Free(uint32_t i) {
    auto& s = S();
    s.entries.Remove(i);
    std::erase(s.order, i);
}

float Eased(const Entry& e, float t) { return e.curve.empty() ? Evaluate(e.ease, t) : e.curve.Evaluate(t); }

TweenHandle Add(ObjectId target, TweenDef def, std::function<void()> begin, std::function<void(float)> apply) {
    auto& s = S();
    if (!detail::Resolve(target)) return {};
    // "At once": no duration and no delay applies the end state now.
    if (def.duration <= 0 && def.delay <= 0) {
        // begin must come first, because apply interpolates from the value it captures. The
        // callback runs before the creator returns, so the caller has no handle yet and gets an
        // empty one.
        begin();
        apply(1.0f);
        if (def.onComplete) def.onComplete();
        return {};
    }
    uint32_t i = s.entries.Add({}).index;
    Entry& e = s.entries[i];
    e.target = target;
    e.id = std::move(def.id);
    e.elapsed = 0;
    e.duration = def.duration;
    e.delay = def.delay;
    e.ease = def.ease;
    e.curve = std::move(def.curve);
    e.unscaled = def.unscaledTime;
    e.begun = false;
    // Tick skips an entry during the frame that created it; otherwise it would be credited with
    // time that passed before it existed.
    e.frame = Time::frameCount();
    e.begin = std::move(begin);
    e.apply = std::move(apply);
    e.onComplete = std::move(def.onComplete);
    s.order.push_back(i);
    // Without a delay the start is read here, not in the first Tick: an object at x = 2 now starts
    // from 2 even if something moves it later in this frame.
    if (e.delay <= 0) {
        e.begun = true;
        e.begin();
    }
    // The generation tells this tween from a later one that reuses the slot.
    return {i, s.entries.GenerationOf(i)};
}

// The start value lives behind a shared pointer because begin writes it and apply, a separate
// closure, reads it later. With a start of 2 and an end of 10, a fraction of 0.25 sets 4. The
// target is looked up on each call, and a missing one is skipped.
template <class T, class Get, class Set>
TweenHandle Prop(T* target, float to, TweenDef def, Get get, Set set) {
    if (!target) return {};
    Ref<T> ref(target);
    auto from = std::make_shared<float>(0);
    return Add(
        target->id(), std::move(def), [ref, from, get] { if (auto* t = ref.get()) *from = get(t); },
        [ref, from, to, set](float k) {
            if (auto* t = ref.get()) set(t, Lerp(*from, to, k));
        });
}

template <class Get, class Set>
TweenHandle Vec(GameObject* target, Vec3 to, TweenDef def, Get get, Set set) {
    if (!target) return {};
    Ref<GameObject> ref(target);
    auto from = std::make_shared<Vec3>();
    return Add(
        target->id(), std::move(def), [ref, from, get] { if (auto* t = ref.get()) *from = get(t); },
        [ref, from, to, set](float k) {
            if (auto* t = ref.get()) set(t, Lerp(*from, to, k));
        });
}

Vec3 Pos(GameObject* g) { return g->transform().position(); }
Vec3 LocalPos(GameObject* g) { return g->transform().localPosition(); }

}  // namespace

bool TweenHandle::Running() const { return S().entries.Get({index, generation}) != nullptr; }

namespace Tween {

TweenHandle Move(GameObject* t, Vec3 to, TweenDef def) {
    return Vec(t, to, std::move(def), Pos, [](GameObject* g, Vec3 v) { g->transform().setPosition(v); });
}
TweenHandle MoveLocal(GameObject* t, Vec3 to, TweenDef def) {
    return Vec(t, to, std::move(def), LocalPos, [](GameObject* g, Vec3 v) { g->transform().setLocalPosition(v); });
}
// The setter reads the position afresh and replaces one component, so tweens of x and y can run on
// the same object together. The other single-axis moves work the same way.
TweenHandle MoveX(GameObject* t, float to, TweenDef def) {
    return Prop(t, to, std::move(def), [](GameObject* g) { return Pos(g).x; },
                [](GameObject* g, float v) { Vec3 p = Pos(g); p.x = v; g->transform().setPosition(p); });
}
TweenHandle MoveY(GameObject* t, float to, TweenDef def) {
    return Prop(t, to, std::move(def), [](GameObject* g) { return Pos(g).y; },
                [](GameObject* g, float v) { Vec3 p = Pos(g); p.y = v; g->transform().setPosition(p); });
}
TweenHandle MoveLocalX(GameObject* t, float to, TweenDef def) {
    return Prop(t, to, std::move(def), [](GameObject* g) { return LocalPos(g).x; },
                [](GameObject* g, float v) { Vec3 p = LocalPos(g); p.x = v; g->transform().setLocalPosition(p); });
}
TweenHandle MoveLocalY(GameObject* t, float to, TweenDef def) {
    return Prop(t, to, std::move(def), [](GameObject* g) { return LocalPos(g).y; },
                [](GameObject* g, float v) { Vec3 p = LocalPos(g); p.y = v; g->transform().setLocalPosition(p); });
}
TweenHandle Scale(GameObject* t, Vec3 to, TweenDef def) {
    return Vec(t, to, std::move(def), [](GameObject* g) { return g->transform().localScale(); },
               [](GameObject* g, Vec3 v) { g->transform().setLocalScale(v); });
}
TweenHandle Fade(SpriteRenderer* t, float a, TweenDef def) {
    return Prop(t, a, std::move(def), [](SpriteRenderer* r) { return r->color.a; },
                [](SpriteRenderer* r, float v) { r->color.a = v; });
}
TweenHandle Fade(UIImage* t, float a, TweenDef def) {
    return Prop(t, a, std::move(def), [](UIImage* r) { return r->color.a; }, [](UIImage* r, float v) { r->color.a = v; });
}
TweenHandle Fade(UIText* t, float a, TweenDef def) {
    return Prop(t, a, std::move(def), [](UIText* r) { return r->color.a; }, [](UIText* r, float v) { r->color.a = v; });
}
TweenHandle Fade(AlphaGroup* t, float a, TweenDef def) {
    return Prop(t, a, std::move(def), [](AlphaGroup* r) { return r->alpha; }, [](AlphaGroup* r, float v) { r->alpha = v; });
}
// The caller supplies the start, so begin has nothing to capture. The owner is not passed to the
// setter; it only decides whether the tween may go on.
TweenHandle Value(ObjectId owner, float from, float to, std::function<void(float)> set, TweenDef def) {
    return Add(owner, std::move(def), [] {}, [from, to, set = std::move(set)](float k) { set(Lerp(from, to, k)); });
}

// A handle whose tween has ended fails the generation check, so it cannot stop a newer tween in
// the same slot.
void Kill(TweenHandle h) {
    if (h.Running()) Free(h.index);
}
// An empty id is refused because it would match every tween created without one. The loop needs
// its copy since Free erases from the list being walked.
int Kill(const std::string& id) {
    if (id.empty()) return 0;
    int n = 0;
    auto& s = S();
    for (uint32_t i : std::vector<uint32_t>(s.order))
        if (s.entries.IsLive(i) && s.entries[i].id == id) {
            Free(i);
            ++n;
        }
    return n;
}
int KillTarget(ObjectId target) {
    int n = 0;
    auto& s = S();
    for (uint32_t i : std::vector<uint32_t>(s.order))
        if (s.entries.IsLive(i) && s.entries[i].target == target) {
            Free(i);
            ++n;
        }
    return n;
}
bool IsRunning(const std::string& id) {
    auto& s = S();
    for (uint32_t i : s.order)
        if (s.entries[i].id == id) return true;
    return false;
}
int RunningCount() { return int(S().entries.size()); }
int CountWithCallbacks() {
    auto& s = S();
    int n = 0;
    for (uint32_t i : s.order) n += s.entries[i].onComplete ? 1 : 0;
    return n;
}

// With game time at scale 0, one scaled and one unscaled tween that both have callbacks give 1
// here, but 2 from CountWithCallbacks.
int CountWithCallbacksUnfrozen() {
    auto& s = S();
    const bool frozen = Time::timeScale() <= 0;
    int n = 0;
    for (uint32_t i : s.order) n += s.entries[i].onComplete && (s.entries[i].unscaled || !frozen) ? 1 : 0;
    return n;
}

void Tick() {
    auto& s = S();
    const uint64_t frame = Time::frameCount();
    const double dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    std::vector<uint32_t> order = s.order;  // tweens started by callbacks wait for the next frame
    // Generations are noted up front: a callback may free a slot and start a tween that takes it,
    // and the index alone would then pass for the old entry.
    std::vector<uint32_t> gens;
    gens.reserve(order.size());
    for (uint32_t i : order) gens.push_back(s.entries.GenerationOf(i));
    for (size_t k = 0; k < order.size(); ++k) {
        uint32_t i = order[k];
        if (!s.entries.Get({i, gens[k]})) continue;
        Entry& e = s.entries[i];
        if (e.frame >= frame) continue;
        if (!detail::Resolve(e.target)) {
            Free(i);
            continue;
        }
        e.elapsed += e.unscaled ? udt : dt;
        if (!e.begun) {
            // Rounding may leave the sum of frame times just short, so a delay of 0.5 counts as
            // over at 0.499995.
            if (e.elapsed + kSlack < e.delay) continue;
            e.begun = true;
            e.begin();
        }
        // Time past the delay is kept: delay 0.5, duration 1 and elapsed 0.75 give a fraction of
        // 0.25 at once. A duration of zero counts as done, which also avoids the division, and a
        // finished tween gets exactly 1.
        double local = e.elapsed - e.delay;
        bool done = e.duration <= 0 || local + kSlack >= e.duration;
        float t = done ? 1.0f : static_cast<float>(local / e.duration);
        s.entries[i].apply(Eased(s.entries[i], t));
        if (done) {
            // The callback is moved out because Free drops the entry that holds it. Running it
            // last means IsRunning no longer finds this tween, and the callback can start another
            // with the same id.
            auto cb = std::move(s.entries[i].onComplete);
            Free(i);
            if (cb) cb();
        }
    }
}

// Drops all tweens where they stand: no end value is applied and no completion callback runs.
void Clear() {
    auto& s = S();
    s.entries.Clear();
    s.order.clear();
}

}  // namespace Tween
}  // namespace eng
