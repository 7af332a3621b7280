/*
 * Runs coroutines and delayed calls on the engine's fixed step of 1/60 s and checks the exact
 * frame in which each resumes, ends or is dropped. A test starts routines through a host
 * component, which owns them, steps the engine with Frames, and reads what the routines wrote
 * through pointers into the test's locals. Awaiting a handle ties a parent to a child, while
 * stopping, disabling or destroying an owner must destroy the suspended coroutine frames. Guard
 * objects inside the routines make that destruction visible.
 */
#include "engine/routine/Routine.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

using RoutineTest = EngineTest;

// Routines and delayed calls started through the returned component belong to it, so disabling or
// destroying it is how the tests end them from outside.
Hooks* NewHost(GameObject* parent = nullptr) { return GameObject::Create("Host", parent)->AddComponent<Hooks>(); }

// The coroutine frame keeps a copy of the pointer, not of the number, so the variable must outlive
// the routine. Tests start it at 0 and read 0 as "not resumed yet".
Routine WaitThenMark(float seconds, uint64_t* resumedAt) {
    co_await Wait(seconds);
    *resumedAt = Time::frameCount();
}

Routine RealtimeThenMark(float seconds, uint64_t* resumedAt) {
    co_await WaitRealtime(seconds);
    *resumedAt = Time::frameCount();
}

Routine EveryFrame(std::vector<uint64_t>* seen, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        seen->push_back(Time::frameCount());
    }
}

// Has no end of its own; only a stop, the loss of its owner or a reset finishes it.
Routine CountForever(int* n) {
    for (;;) {
        co_await NextFrame();
        ++*n;
    }
}

// The guard is a local of the coroutine, so it is destroyed with the coroutine frame, also when
// the routine is dropped in the middle of its wait. That tells a destroyed frame from one that
// merely never resumes.
Routine Guarded(bool* frameGone, bool* resumed, float seconds) {
    DestroyFlag guard(frameGone);
    co_await Wait(seconds);
    *resumed = true;
}

struct WaitCase {
    const char* name;
    float seconds;
    // Frames from the start of the wait to the resume, not a frame number.
    uint64_t frames;
};
// The wait is counted in steps and rounded up, with one step as the least: 0.02 s is 1.2 steps and
// takes 2, 0.01 s is 0.6 and takes 1. As a float 0.3 is a hair above 0.3, yet it must give 18 and
// not 19.
const WaitCase kWaits[] = {
    {"0.3 s is exactly 18 steps", 0.3f, 18},
    {"zero resumes in the next frame", 0.0f, 1},
    {"negative resumes in the next frame", -1.0f, 1},
    {"one step", 1.0f / 60, 1},
    {"less than a step", 0.01f, 1},
    {"a little over a step", 0.02f, 2},
    {"one second", 1.0f, 60},
    {"ten seconds do not drift", 10.0f, 600},
};

TEST_F(RoutineTest, WaitLengthsAtTheFixedStep) {
    for (const auto& c : kWaits) {
        Engine::Reset();
        Hooks* host = NewHost();
        Frames(3);  // begin mid-run, not at frame 0
        uint64_t begun = Frame(), resumed = 0;
        host->StartRoutine(WaitThenMark(c.seconds, &resumed));
        // Stops one frame short of the expected one, so that both a wait that is too short and one
        // that is too long are caught.
        Frames(int(c.frames) - 1);
        EXPECT_EQ(resumed, 0u) << c.name << ": resumed early";
        Frames(1);
        EXPECT_EQ(resumed, begun + c.frames) << c.name;
    }
}

TEST_F(RoutineTest, WaitStartedInUpdateCountsFromThatFrame) {
    Hooks* host = NewHost();
    uint64_t begun = 0, resumed = 0;
    host->update = [&](Hooks& h) {
        // Update runs every frame; begun doubles as the mark that the routine has been started,
        // which works because the first Update sees a frame number above 0.
        if (begun) return;
        begun = Frame();
        h.StartRoutine(WaitThenMark(0.3f, &resumed));
    };
    Frames(30);
    ASSERT_NE(begun, 0u);
    EXPECT_EQ(resumed, begun + 18);
}

TEST_F(RoutineTest, NextFrameResumesEveryFrame) {
    Hooks* host = NewHost();
    std::vector<uint64_t> seen;
    host->StartRoutine(EveryFrame(&seen, 3));
    Frames(5);
    // Started at frame 0, the routine first resumes in frame 1, not in the frame it starts in. Two
    // more frames add nothing once its loop has ended.
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, RealtimeWaitRunsWhileGameTimeIsFrozen) {
    Hooks* host = NewHost();
    Time::setTimeScale(0);
    uint64_t scaled = 0, real = 0;
    host->StartRoutine(WaitThenMark(0.1f, &scaled));
    host->StartRoutine(RealtimeThenMark(0.1f, &real));
    Frames(100);
    // 0.1 s is 6 steps of real time, whatever the time scale.
    EXPECT_EQ(real, 6u);
    EXPECT_EQ(scaled, 0u) << "a game-time wait must not advance at time scale 0";
    // The frozen wait has all of its 0.1 s left at frame 100. Each step now brings 1/120 s of game
    // time, so it needs 12 more and ends at frame 112.
    Time::setTimeScale(0.5f);
    Frames(12);
    EXPECT_EQ(scaled, 112u) << "at half speed 0.1 s of game time takes 12 steps";
}

// Makes two routines, this one and the child it waits for, and both count as owned by the host.
Routine AwaitWait(Component* host, float seconds, uint64_t* resumedAt) {
    co_await host->StartRoutine(WaitThenMark(seconds, resumedAt));
}

// A tool that waits for the game to rest must not wait on what only the player can set going
// again: with game time frozen, waits on it (and their awaiting parents) stand still, while
// realtime waits, frame waits and unscaled delayed calls go on.
TEST_F(RoutineTest, OnlyWorkThatCanGoOnCountsWhileGameTimeIsFrozen) {
    Hooks* host = NewHost();
    uint64_t real = 0, scaled = 0, child = 0;
    std::vector<uint64_t> frames;
    host->StartRoutine(WaitThenMark(5, &scaled));
    host->StartRoutine(AwaitWait(host, 5, &child));
    Routines::Invoke(host->id(), "later", 5, [] {});
    // The plain wait, the awaiting parent and its child make three. The delayed call is not a
    // routine and has its own count.
    EXPECT_EQ(Routines::CountOwnedUnfrozen(host->id()), 3) << "game time runs: all of them";
    EXPECT_EQ(Routines::CountInvokesOwnedUnfrozen(host->id()), 1);
    Time::setTimeScale(0);
    EXPECT_EQ(Routines::CountOwned(host->id()), 3);
    EXPECT_EQ(Routines::CountOwnedUnfrozen(host->id()), 0);
    EXPECT_EQ(Routines::CountInvokesOwnedUnfrozen(host->id()), 0);
    host->StartRoutine(RealtimeThenMark(5, &real));
    host->StartRoutine(EveryFrame(&frames, 1000));
    Routines::Invoke(host->id(), "unscaled", 5, [] {}, true);
    // The realtime wait and the frame-by-frame routine are the two that can go on; the three
    // frozen ones still exist but are left out.
    EXPECT_EQ(Routines::CountOwnedUnfrozen(host->id()), 2);
    EXPECT_EQ(Routines::CountInvokesOwnedUnfrozen(host->id()), 1);
    Time::setTimeScale(1);
}

// With 0 frames it never suspends and is over before StartRoutine returns.
Routine Child(int frames, uint64_t* endedAt) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    *endedAt = Time::frameCount();
}

Routine Parent(Component* host, int childFrames, uint64_t* childEnded, uint64_t* parentResumed) {
    co_await host->StartRoutine(Child(childFrames, childEnded));
    *parentResumed = Time::frameCount();
}

TEST_F(RoutineTest, AwaitedChildResumesParentInTheFrameItEnds) {
    Hooks* host = NewHost();
    uint64_t childEnded = 0, parentResumed = 0;
    host->StartRoutine(Parent(host, 3, &childEnded, &parentResumed));
    Frames(2);
    EXPECT_EQ(parentResumed, 0u);
    Frames(1);
    EXPECT_EQ(childEnded, 3u);
    // The parent resumes in frame 3 together with the end of its child. A chain of awaits
    // therefore adds no frame per link.
    EXPECT_EQ(parentResumed, 3u);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

Routine AwaitFinished(Component* host, bool* continuedAtOnce, bool* continuedLater) {
    // A child that ends before its first wait is already over when awaited.
    uint64_t dummy = 0;
    co_await host->StartRoutine(Child(0, &dummy));
    *continuedAtOnce = true;
    // A child that ended frames ago does not hold the parent either.
    RoutineHandle h = host->StartRoutine(Child(1, &dummy));
    // Six frames are ample for the one-frame child to end, so the handle awaited next belongs to a
    // routine that is already gone.
    co_await Wait(0.1f);
    // An await that suspended would come back in a later frame, so an unchanged frame number shows
    // that it went straight on.
    uint64_t before = Time::frameCount();
    co_await h;
    *continuedLater = Time::frameCount() == before;
}

TEST_F(RoutineTest, AwaitingAFinishedChildDoesNotSuspend) {
    Hooks* host = NewHost();
    bool atOnce = false, later = false;
    host->StartRoutine(AwaitFinished(host, &atOnce, &later));
    EXPECT_TRUE(atOnce) << "should continue inside StartRoutine, without a frame";
    Frames(10);
    EXPECT_TRUE(later);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

Routine Forever(bool* frameGone) {
    DestroyFlag guard(frameGone);
    for (;;) co_await NextFrame();
}

// The handle is stored for the test before the await, so the test can stop the child while this
// routine is suspended. The child has another owner than the parent, which lets each be stopped
// alone.
Routine AwaitForever(Hooks* childHost, RoutineHandle* child, bool* childGone, uint64_t* resumedAt) {
    *child = childHost->StartRoutine("Child", Forever(childGone));
    co_await *child;
    *resumedAt = Time::frameCount();
}

// The stop happens while routines are being resumed, unlike the Update and LateUpdate cases, which
// call from outside that pass.
Routine StopChildAtFrame3(Hooks* childHost) {
    co_await WaitUntil([] { return Time::frameCount() >= 3; });
    childHost->StopRoutine("Child");
}

// Whatever stops an awaited child, its parent carries on: in the same frame when the stop comes
// before the routine pass ends, in the next one when it comes after.
struct ChildStopCase {
    const char* name;
    // An empty function means the case does not use that hook.
    std::function<void(Hooks& childHost, RoutineHandle child)> update, lateUpdate;
    bool fromRoutine;
    uint64_t parentResumes;
};
// Update and the routine pass come early enough for the parent to resume in frame 3. LateUpdate
// runs after the pass, and a destroyed owner is only taken down at the end of the frame, so those
// two parents resume in frame 4.
const ChildStopCase kChildStops[] = {
    {"by name in Update", [](Hooks& c, RoutineHandle) { c.StopRoutine("Child"); }, nullptr, false, 3},
    {"by handle in Update", [](Hooks& c, RoutineHandle h) { c.StopRoutine(h); }, nullptr, false, 3},
    {"its owner disabled", [](Hooks& c, RoutineHandle) { c.setEnabled(false); }, nullptr, false, 3},
    {"by another routine", nullptr, nullptr, true, 3},
    {"by name in LateUpdate", nullptr, [](Hooks& c, RoutineHandle) { c.StopRoutine("Child"); }, false, 4},
    {"its owner destroyed", [](Hooks& c, RoutineHandle) { GameObject::Destroy(c.gameObject()); }, nullptr, false, 4},
};

TEST_F(RoutineTest, StoppedChildLetsItsParentCarryOn) {
    for (const auto& c : kChildStops) {
        Engine::Reset();
        Hooks* parentHost = NewHost();
        Hooks* childHost = NewHost();
        Hooks* stopper = NewHost();
        RoutineHandle child;
        bool childGone = false;
        uint64_t resumedAt = 0;
        parentHost->StartRoutine(AwaitForever(childHost, &child, &childGone, &resumedAt));
        // The hook captures this round's locals by reference; the Engine::Reset at the top of the
        // next round comes before any further frame could call it.
        if (c.update) stopper->update = [&](Hooks&) { if (Frame() == 3) c.update(*childHost, child); };
        if (c.lateUpdate) stopper->lateUpdate = [&](Hooks&) { if (Frame() == 3) c.lateUpdate(*childHost, child); };
        if (c.fromRoutine) stopper->StartRoutine(StopChildAtFrame3(childHost));
        // Each stop happens in frame 3, so the child's frame must be gone by now in every case.
        // The next frame is there for the parents that resume in frame 4.
        Frames(3);
        EXPECT_TRUE(childGone) << c.name << ": the child's frame is destroyed";
        Frames(1);
        EXPECT_EQ(resumedAt, c.parentResumes) << c.name;
        EXPECT_EQ(Routines::RunningCount(), 0) << c.name << ": nothing is left suspended";
    }
}

TEST_F(RoutineTest, StoppingTheParentStopsOnlyTheParent) {
    Hooks* parentHost = NewHost();
    Hooks* childHost = NewHost();
    RoutineHandle child;
    bool childGone = false;
    uint64_t resumedAt = 0;
    RoutineHandle parent = parentHost->StartRoutine(AwaitForever(childHost, &child, &childGone, &resumedAt));
    Frames(2);
    // Stopping works downwards neither by ownership nor by await here: the child belongs to
    // childHost and keeps running.
    parentHost->StopRoutine(parent);
    Frames(2);
    EXPECT_EQ(resumedAt, 0u);
    EXPECT_FALSE(childGone) << "a child started alongside runs on by itself";
    EXPECT_TRUE(child.Running());
    // Ending the child would normally wake whoever awaits it. The parent is gone by now, so the
    // wake-up has to find nobody.
    childHost->StopRoutine(child);
    Frames(1);
    EXPECT_EQ(resumedAt, 0u) << "a stopped parent never resumes";
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatRoutine) {
    Hooks* host = NewHost();
    int counted = 0, other = 0;
    bool gone = false, resumed = false;
    host->StartRoutine("CountTo", CountForever(&counted));
    // A wait of 1 s would end at frame 60. The test runs to frame 63, so a routine that had
    // survived its stop would have set resumed.
    host->StartRoutine("Guarded", Guarded(&gone, &resumed, 1.0f));
    host->StartRoutine("Other", CountForever(&other));
    Frames(3);
    host->StopRoutine("CountTo");
    host->StopRoutine("Guarded");
    EXPECT_TRUE(gone) << "a stopped routine's frame is destroyed";
    EXPECT_FALSE(host->IsRoutineRunning("CountTo"));
    EXPECT_TRUE(host->IsRoutineRunning("Other"));
    Frames(60);
    EXPECT_EQ(counted, 3);
    EXPECT_FALSE(resumed);
    // 3 frames before the stops and 60 after them: stopping its neighbours cost this routine no
    // frame.
    EXPECT_EQ(other, 63);
}

TEST_F(RoutineTest, DestroyedOwnerNeverResumesAndItsFrameIsDestroyed) {
    Hooks* host = NewHost();
    bool gone = false, resumed = false;
    host->StartRoutine(Guarded(&gone, &resumed, 0.5f));
    Frames(2);
    GameObject::Destroy(host->gameObject());
    EXPECT_FALSE(gone) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_TRUE(gone);
    // The wait was due at frame 30, so this goes well past the point where it would have resumed.
    Frames(60);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// Cleanup code in a routine may well stop its owner's routines; that must not reach the
// frame that is being destroyed a second time.
struct StopAllOnExit {
    Component* owner;
    bool* flag;
    // Calls back into the routine system while that system is destroying this very frame. It uses
    // the owner, so an owner's routines have to be destroyed before the component itself is.
    ~StopAllOnExit() {
        *flag = true;
        owner->StopAllRoutines();
    }
};

Routine StopsOthersOnExit(Component* owner, bool* gone) {
    StopAllOnExit guard{owner, gone};
    for (;;) co_await NextFrame();
}

TEST_F(RoutineTest, FrameCleanupThatStopsRoutinesIsSafe) {
    struct Case {
        const char* name;
        std::function<void(Hooks*)> kill;
    };
    const Case cases[] = {
        {"owner destroyed", [](Hooks* h) { GameObject::Destroy(h->gameObject()); }},
        {"stopped by name", [](Hooks* h) { h->StopRoutine("Loop"); }},
        {"owner disabled", [](Hooks* h) { h->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        Hooks* host = NewHost();
        bool gone = false, otherGone = false;
        // Both routines stop all the others on their way out. Stopping "Loop" alone therefore also
        // ends "Second", whose own guard calls in once more, and that is why the count is 0 even
        // when only one name was stopped.
        host->StartRoutine("Loop", StopsOthersOnExit(host, &gone));
        host->StartRoutine("Second", StopsOthersOnExit(host, &otherGone));
        Frames(2);
        c.kill(host);
        Frames(2);
        EXPECT_TRUE(gone) << c.name;
        EXPECT_EQ(Routines::RunningCount(), 0) << c.name;
    }
}

TEST_F(RoutineTest, DisablingTheOwnerKillsItsRoutines) {
    struct Case {
        const char* name;
        // off and on undo each other at the same level: component, object or parent object.
        std::function<void(Hooks*, GameObject* parent)> off, on;
    };
    const Case cases[] = {
        {"component disabled", [](Hooks* h, GameObject*) { h->setEnabled(false); },
         [](Hooks* h, GameObject*) { h->setEnabled(true); }},
        {"object deactivated", [](Hooks* h, GameObject*) { h->gameObject()->SetActive(false); },
         [](Hooks* h, GameObject*) { h->gameObject()->SetActive(true); }},
        {"parent deactivated", [](Hooks*, GameObject* p) { p->SetActive(false); },
         [](Hooks*, GameObject* p) { p->SetActive(true); }},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        GameObject* parent = GameObject::Create("Parent");
        Hooks* host = NewHost(parent);
        bool gone = false, resumed = false;
        host->StartRoutine(Guarded(&gone, &resumed, 0.2f));
        Frames(1);
        c.off(host, parent);
        EXPECT_TRUE(gone) << c.name;
        // A handle with index 0 stands for no routine. Had this one started, its zero wait would
        // have set resumed in the next frame, so the check after re-enabling covers it too.
        EXPECT_EQ(host->StartRoutine(Guarded(&gone, &resumed, 0)).index, 0u)
            << c.name << ": an inactive component starts no routine";
        c.on(host, parent);
        // The first routine's 0.2 s are 12 steps, so 30 frames would show it if it came back to
        // life.
        Frames(30);
        EXPECT_FALSE(resumed) << c.name << ": re-enabling must not revive the routine";
        EXPECT_EQ(Routines::RunningCount(), 0) << c.name;
    }
}

Routine ThrowsAtOnce() {
    throw std::runtime_error("no row to lift");
    // Not reached, but it makes the function a coroutine. Without it the exception would leave the
    // plain call before StartRoutine had a routine to name in the log.
    co_return;
}

Routine ThrowsLater() {
    co_await NextFrame();
    throw std::runtime_error("bad row");
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedByNameAndOthersCarryOn) {
    Hooks* host = NewHost();
    LogCapture log;
    int counted = 0;
    host->StartRoutine("Counter", CountForever(&counted));
    host->StartRoutine("Lifter", ThrowsAtOnce());
    host->StartRoutine("Exploder", ThrowsLater());
    // One routine throws while StartRoutine is still running and the other when a frame resumes
    // it. Neither exception may reach the caller or keep "Counter" from its turn.
    Frames(3);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(log.Count("'Lifter'"), 1);
    EXPECT_EQ(log.Count("'Exploder'"), 1);
    EXPECT_TRUE(log.Contains("bad row"));
    EXPECT_EQ(counted, 3);
    EXPECT_TRUE(host->IsRoutineRunning("Counter"));
    EXPECT_EQ(Routines::RunningCount(), 1);
}

Routine StopsItself(Component* host, bool* gone, bool* after) {
    DestroyFlag guard(gone);
    co_await NextFrame();
    // The routine is running at this point, so its frame cannot be destroyed under it. The stop
    // takes effect at the next co_await, which it does not come back from.
    host->StopRoutine("Self");
    co_await NextFrame();
    *after = true;
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    Hooks* host = NewHost();
    bool gone = false, after = false;
    host->StartRoutine("Self", StopsItself(host, &gone, &after));
    Frames(1);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(host->IsRoutineRunning("Self"));
    Frames(5);
    EXPECT_FALSE(after);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

struct Nester : Component {
    int finished = 0;
    // Each level starts the next and awaits it; only depth 0 waits for a frame. As a member
    // coroutine it works through this, so the component must outlive it.
    Routine Nest(int depth) {
        if (depth > 0) co_await StartRoutine(Nest(depth - 1));
        else co_await NextFrame();
        ++finished;
    }
};

TEST_F(RoutineTest, ThousandNestedAwaitsUnwindWithoutDeepStack) {
    auto* n = GameObject::Create("Nester")->AddComponent<Nester>();
    n->StartRoutine(n->Nest(1000));
    EXPECT_EQ(n->finished, 0);
    // Depths 1000 down to 0 make 1001 routines, all suspended after the one call that started
    // them.
    EXPECT_EQ(Routines::RunningCount(), 1001);
    Frames(1);
    // One frame ends the innermost routine and with it the whole chain. Resuming each parent from
    // inside its child's end would nest a thousand calls on the stack.
    EXPECT_EQ(n->finished, 1001);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

TEST_F(RoutineTest, ResetDestroysSuspendedFrames) {
    Hooks* host = NewHost();
    bool owned = false, ownerless = false, resumed = false;
    host->StartRoutine(Guarded(&owned, &resumed, 5));
    // The empty owner leaves this routine tied to no component, so only the reset can be what
    // destroys it here.
    Routines::Start(Guarded(&ownerless, &resumed, 5), {}, "Ownerless");
    Frames(1);
    Engine::Reset();
    EXPECT_TRUE(owned);
    EXPECT_TRUE(ownerless);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// ---- delayed calls ---------------------------------------------------------------------------

TEST_F(RoutineTest, InvokeCallsOnceAfterItsDelay) {
    Hooks* host = NewHost();
    std::vector<uint64_t> calls;
    host->Invoke("Spawn", 0.4f, [&] { calls.push_back(Frame()); });
    EXPECT_TRUE(host->IsInvoking("Spawn"));
    EXPECT_FALSE(host->IsInvoking("Other"));
    // 0.4 s is 24 steps, so the call must still be pending after 23.
    Frames(23);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<uint64_t>{24}));
    EXPECT_FALSE(host->IsInvoking("Spawn"));
    Frames(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(RoutineTest, CancelInvokeByNameAndAll) {
    Hooks* host = NewHost();
    std::vector<std::string> calls;
    host->Invoke("A", 0.1f, [&] { calls.push_back("A"); });
    host->Invoke("B", 0.1f, [&] { calls.push_back("B"); });
    host->Invoke("C", 0.2f, [&] { calls.push_back("C"); });
    host->CancelInvoke("A");
    EXPECT_FALSE(host->IsInvoking("A"));
    EXPECT_TRUE(host->IsInvoking("B"));
    Frames(6);
    // B was due at frame 6 and has run; C is due at frame 12 and is dropped half way. Cancelling
    // without a name takes whatever the host still has pending.
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking("C"));
    Frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(RoutineTest, InvokesDieWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Hooks*)> kill;
    };
    const Case cases[] = {
        {"object destroyed", [](Hooks* h) { GameObject::Destroy(h->gameObject()); }},
        {"component destroyed", [](Hooks* h) { GameObject::Destroy(h); }},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        Hooks* host = NewHost();
        int calls = 0;
        host->Invoke("Later", 0.2f, [&] { ++calls; });
        // The call is due at frame 12, so the owner goes while it is still waiting.
        Frames(2);
        c.kill(host);
        Frames(30);
        EXPECT_EQ(calls, 0) << c.name;
        // The entry itself must be gone, not merely skipped when its time comes.
        EXPECT_EQ(Routines::PendingInvokeCount(), 0) << c.name;
    }
}

}  // namespace
}  // namespace enginetest
