#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ObjectId.h"

namespace eng {

class Component;

// Identifies a started routine; generation-checked like object handles. Awaiting it inside
// another routine suspends until the routine is over (at once if it already is): finished, or
// stopped by handle, by name, with its owner or by its own hand. A stopped child never strands
// its parent: the parent carries on from its co_await in the next routine pass, which is the
// same frame when the stop came from Update or from another routine, and the next frame when
// it came later (LateUpdate, destruction). To end the parent as well, stop the parent.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool Running() const;
    bool await_ready() const noexcept { return !Running(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Return type of every routine: `Routine Foo(int n) { co_await Wait(0.3f); }`.
// Parameters are copied into the routine's frame, so take them by value.
class Routine {
public:
    struct promise_type {
        uint32_t slot = 0;  // scheduler entry, set when started
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    std::coroutine_handle<promise_type> Release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

// Awaitables. Time waits count frames of game time (or real time) after the frame they began in,
// the same way tweens do, so a 0.3 s wait and a 0.3 s tween that start together end together.
struct Wait {
    explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    explicit WaitRealtime(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> pred) : pred(std::move(pred)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// The scheduler behind routines and delayed calls. Component offers the friendly API.
namespace Routines {
RoutineHandle Start(Routine routine, ObjectId owner, std::string name);
void Stop(RoutineHandle h);
void StopNamed(ObjectId owner, const std::string& name);
void StopOwner(ObjectId owner);
bool IsRunning(ObjectId owner, const std::string& name);
int RunningCount();  // every live routine, for tests and the runner
int CountOwned(ObjectId owner);
// Calls `fn` with the name of each of the owner's live routines: one pass for a caller that asks
// about several names at once.
void EachRunning(ObjectId owner, const std::function<void(const std::string&)>& fn);
// The owner's routines that can still go on by themselves: while game time stands still (time
// scale 0), one that waits on game time, or only on routines that do, cannot.
int CountOwnedUnfrozen(ObjectId owner);
const std::string* CurrentName();

void Invoke(ObjectId owner, std::string name, float delay, std::function<void()> fn, bool unscaled = false);
void CancelInvoke(ObjectId owner, const std::string& name);
void CancelInvokes(ObjectId owner);
bool IsInvoking(ObjectId owner, const std::string& name);
int PendingInvokeCount();
int CountInvokesOwned(ObjectId owner);
int CountInvokesOwnedUnfrozen(ObjectId owner);  // unscaled ones only while game time stands still

// Engine use: resume everything whose wait is over this frame; then due delayed calls.
void Tick();
void Clear();
}  // namespace Routines

}  // namespace eng
