#include "engine/routine/Routine.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SlotTable.h"
#include "engine/core/Time.h"
#include "engine/core/Object.h"

namespace eng {
namespace {

// Waits finish when the accumulated frame time reaches the length; the small slack keeps
// 18 frames of 1/60 s equal to 0.3 s despite rounding.
constexpr double kSlack = 1e-5;

enum class WaitKind { None, Scaled, Realtime, Frame, Child, Until };

using Handle = std::coroutine_handle<Routine::promise_type>;

struct Entry {
    Handle handle;
    ObjectId owner;
    std::string name;
    uint64_t seq = 0;
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    uint64_t waitFrame = 0;  // frame in which the wait began; it is not counted
    std::function<bool()> until;
    RoutineHandle awaiter;   // routine waiting for this one
    bool running = false;
    bool killed = false;
};

struct Delayed {
    ObjectId owner;
    std::string name;
    double remaining;
    bool unscaled;
    uint64_t frame;
    uint64_t seq;
    std::function<void()> fn;
    bool cancelled = false;
};

struct Scheduler {
    SlotTable<Entry> entries;
    std::vector<uint32_t> current;  // stack of running entries
    std::deque<RoutineHandle> ready;
    uint64_t nextSeq = 1;
    std::vector<Delayed> delayed;
    uint64_t nextInvokeSeq = 1;
};
Scheduler& S() {
    static Scheduler s;
    return s;
}

Entry* Get(RoutineHandle h) { return S().entries.Get({h.index, h.generation}); }

uint32_t SlotOf(std::coroutine_handle<> h) {
    return Handle::from_address(h.address()).promise().slot;
}

// Ends an entry, finished or stopped; a routine that awaits it carries on either way.
void Free(uint32_t slot) {
    auto& s = S();
    Entry& e = s.entries[slot];
    Handle h = std::exchange(e.handle, {});
    RoutineHandle awaiter = e.awaiter;
    s.entries.Remove(slot);
    // Destroyed last, once the entry is gone: the frame's locals may run cleanup that stops
    // routines (this one included) or starts new ones.
    if (h) h.destroy();
    if (Entry* a = Get(awaiter); a && a->wait == WaitKind::Child) {
        a->wait = WaitKind::None;
        s.ready.push_back(awaiter);
    }
}

// Runs one entry until it suspends or ends; a finished routine wakes its awaiter through the
// ready queue, so long chains unwind iteratively instead of nesting on the stack.
void ResumeEntry(uint32_t slot) {
    auto& s = S();
    {
        Entry& e = s.entries[slot];
        e.wait = WaitKind::None;
        e.running = true;
    }
    s.current.push_back(slot);
    Handle h = s.entries[slot].handle;
    h.resume();
    s.current.pop_back();
    Entry& e = s.entries[slot];  // entries may have grown; take the reference again
    e.running = false;
    if (e.killed || h.done()) Free(slot);
}

void DrainReady() {
    auto& s = S();
    while (!s.ready.empty()) {
        RoutineHandle h = s.ready.front();
        s.ready.pop_front();
        if (Entry* e = Get(h); e && !e->running) ResumeEntry(h.index);
    }
}

void Kill(uint32_t slot) {
    if (!S().entries.IsLive(slot)) return;
    Entry& e = S().entries[slot];
    if (e.killed) return;
    if (e.running) {
        e.killed = true;  // freed once it gives control back
        return;
    }
    Free(slot);
}

// Stands still with game time: waits on it, or on routines that all do.
bool Frozen(uint32_t slot) {
    auto& s = S();
    const Entry& e = s.entries[slot];
    if (Time::timeScale() > 0 || e.running) return false;
    if (e.wait == WaitKind::Scaled) return true;
    if (e.wait != WaitKind::Child) return false;
    const RoutineHandle self{slot, s.entries.GenerationOf(slot)};
    bool children = false;
    for (uint32_t i = 1; i < s.entries.end(); ++i) {
        if (!s.entries.IsLive(i) || s.entries[i].killed) continue;
        const RoutineHandle& a = s.entries[i].awaiter;
        if (a.index != self.index || a.generation != self.generation) continue;
        if (!Frozen(i)) return false;
        children = true;
    }
    return children;
}

void Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds) {
    Entry& e = S().entries[SlotOf(h)];
    e.wait = kind;
    e.remaining = seconds;
    e.waitFrame = Time::frameCount();
}

}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    const Entry& e = S().entries[slot];  // slot is set before the first resume
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error("Routine '" + e.name + "' failed: " + ex.what());
    } catch (...) {
        Log::Error("Routine '" + e.name + "' failed with an unknown error");
    }
}

bool RoutineHandle::Running() const { return Get(*this) != nullptr; }

void RoutineHandle::await_suspend(std::coroutine_handle<> h) const {
    auto& s = S();
    uint32_t slot = SlotOf(h);
    Entry& self = s.entries[slot];
    self.wait = WaitKind::Child;
    if (Entry* child = Get(*this)) child->awaiter = {slot, s.entries.GenerationOf(slot)};
}

void Wait::await_suspend(std::coroutine_handle<> h) const { Suspend(h, WaitKind::Scaled, seconds); }
void WaitRealtime::await_suspend(std::coroutine_handle<> h) const { Suspend(h, WaitKind::Realtime, seconds); }
void NextFrame::await_suspend(std::coroutine_handle<> h) const { Suspend(h, WaitKind::Frame, 0); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    Suspend(h, WaitKind::Until, 0);
    S().entries[SlotOf(h)].until = pred;
}

namespace Routines {

RoutineHandle Start(Routine routine, ObjectId owner, std::string name) {
    auto& s = S();
    Handle h = routine.Release();
    if (!h) return {};
    Entry e;
    e.handle = h;
    e.owner = owner;
    e.name = std::move(name);
    e.seq = s.nextSeq++;
    SlotId id = s.entries.Add(std::move(e));
    h.promise().slot = id.index;
    ResumeEntry(id.index);  // a routine runs at once up to its first wait
    return {id.index, id.generation};
}

void Stop(RoutineHandle h) {
    if (Get(h)) Kill(h.index);
}

void StopNamed(ObjectId owner, const std::string& name) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && s.entries[i].owner == owner && s.entries[i].name == name) Kill(i);
}

void StopOwner(ObjectId owner) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && s.entries[i].owner == owner) Kill(i);
}

bool IsRunning(ObjectId owner, const std::string& name) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && !s.entries[i].killed && s.entries[i].owner == owner && s.entries[i].name == name)
            return true;
    return false;
}

void EachRunning(ObjectId owner, const std::function<void(const std::string&)>& fn) {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && !s.entries[i].killed && s.entries[i].owner == owner) fn(s.entries[i].name);
}

int RunningCount() { return int(S().entries.size()); }

int CountOwned(ObjectId owner) {
    auto& s = S();
    int n = 0;
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && !s.entries[i].killed && s.entries[i].owner == owner) ++n;
    return n;
}

int CountOwnedUnfrozen(ObjectId owner) {
    auto& s = S();
    int n = 0;
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i) && !s.entries[i].killed && s.entries[i].owner == owner && !Frozen(i)) ++n;
    return n;
}

const std::string* CurrentName() {
    auto& s = S();
    return s.current.empty() ? nullptr : &s.entries[s.current.back()].name;
}

void Invoke(ObjectId owner, std::string name, float delay, std::function<void()> fn, bool unscaled) {
    auto& s = S();
    s.delayed.push_back({owner, std::move(name), delay, unscaled, Time::frameCount(), s.nextInvokeSeq++, std::move(fn)});
}

void CancelInvoke(ObjectId owner, const std::string& name) {
    for (auto& d : S().delayed)
        if (d.owner == owner && d.name == name) d.cancelled = true;
}

void CancelInvokes(ObjectId owner) {
    for (auto& d : S().delayed)
        if (d.owner == owner) d.cancelled = true;
}

bool IsInvoking(ObjectId owner, const std::string& name) {
    for (auto& d : S().delayed)
        if (!d.cancelled && d.owner == owner && d.name == name) return true;
    return false;
}

int PendingInvokeCount() {
    int n = 0;
    for (auto& d : S().delayed) n += d.cancelled ? 0 : 1;
    return n;
}

int CountInvokesOwned(ObjectId owner) {
    int n = 0;
    for (auto& d : S().delayed) n += (!d.cancelled && d.owner == owner) ? 1 : 0;
    return n;
}

int CountInvokesOwnedUnfrozen(ObjectId owner) {
    const bool frozen = Time::timeScale() <= 0;
    int n = 0;
    for (auto& d : S().delayed) n += (!d.cancelled && d.owner == owner && (d.unscaled || !frozen)) ? 1 : 0;
    return n;
}

void Tick() {
    auto& s = S();
    const uint64_t frame = Time::frameCount();
    const double dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();

    // Awaiters of routines stopped since the last pass (in Update, say) carry on first.
    DrainReady();

    // Decide who wakes this frame from the waits as they stand now, oldest routine first.
    std::vector<std::pair<uint64_t, RoutineHandle>> due;
    for (uint32_t i = 1; i < s.entries.end(); ++i) {
        if (!s.entries.IsLive(i)) continue;
        Entry& e = s.entries[i];
        if (e.running || e.waitFrame >= frame) continue;
        bool wake = false;
        switch (e.wait) {
            case WaitKind::Scaled:
                e.remaining -= dt;
                wake = e.remaining <= kSlack;
                break;
            case WaitKind::Realtime:
                e.remaining -= udt;
                wake = e.remaining <= kSlack;
                break;
            case WaitKind::Frame: wake = true; break;
            case WaitKind::Until: wake = e.until && e.until(); break;
            default: break;
        }
        if (wake) due.push_back({e.seq, {i, s.entries.GenerationOf(i)}});
    }
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [seq, h] : due) {
        if (Entry* e = Get(h); e && !e->running && e->wait != WaitKind::Child) {
            ResumeEntry(h.index);
            DrainReady();
        }
    }
    DrainReady();

    // Delayed calls due this frame, in the order they were requested.
    size_t n = s.delayed.size();
    for (size_t i = 0; i < n; ++i) {
        Delayed& d = s.delayed[i];
        if (d.cancelled || d.frame >= frame) continue;
        d.remaining -= d.unscaled ? udt : dt;
        if (d.remaining <= kSlack) {
            d.cancelled = true;
            auto fn = std::move(d.fn);
            if (detail::Resolve(d.owner) || !d.owner.Valid()) fn();
        }
    }
    std::erase_if(s.delayed, [](const Delayed& d) { return d.cancelled; });
}

void Clear() {
    auto& s = S();
    for (uint32_t i = 1; i < s.entries.end(); ++i)
        if (s.entries.IsLive(i)) {
            s.entries[i].running = false;
            Free(i);
        }
    s.entries.Clear();  // the next run gets the same slots a fresh process would
    s.ready.clear();
    s.current.clear();
    s.delayed.clear();
    s.nextSeq = s.nextInvokeSeq = 1;
}

}  // namespace Routines
}  // namespace eng
