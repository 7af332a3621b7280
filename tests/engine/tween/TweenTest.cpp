/*
 * Checks the easing formulas and then the tweens themselves, by starting tweens on objects,
 * stepping whole frames and reading positions and callback counts. The frame counts assume 60
 * frames a second, so 0.3 s is 18 frames, and the linear ease makes the value at each frame easy
 * to work out. Tweens and the time scale are reached through static calls, so what one step of a
 * test starts or changes is still in force for the next.
 */
#include "engine/tween/Tween.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

struct EaseCase {
    const char* name;
    Ease ease;
};
// The test below walks this table, so an ease added to the enum is covered only once it has a row
// here.
const EaseCase kEases[] = {
    {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},     {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InExpo", Ease::InExpo},       {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InBack", Ease::InBack},       {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (const auto& c : kEases) {
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f) << c.name;
        // The formulas themselves meet the end points, so nothing jumps in the first or last frame.
        EXPECT_NEAR(Evaluate(c.ease, 1e-4f), 0.0f, 2e-3f) << c.name;
        // The tolerance leaves room for exponential eases: a plain 2^(10(t-1)) is still about
        // 0.001 at t = 0, and its mirror image misses 1 by as much.
        EXPECT_NEAR(Evaluate(c.ease, 1 - 1e-4f), 1.0f, 2e-3f) << c.name;
    }
}

using TweenTest = EngineTest;

Vec3 Pos(GameObject* o) { return o->transform().position(); }

// Without a done function the definition has no callback, which matters to the tests that count
// tweens with callbacks. Delay, id, curve and time mode keep their defaults for the caller to set.
TweenDef Linear(float duration, std::function<void()> done = {}) {
    TweenDef d;
    d.duration = duration;
    d.ease = Ease::Linear;
    d.onComplete = std::move(done);
    return d;
}

// Starts a tween and a wait of the same length in the same frame. The pointers lead to the test's
// local variables, which must live until the routine has ended.
Routine TweenAndWait(GameObject* target, uint64_t* tweenDone, uint64_t* waitDone, float* xAtWaitEnd) {
    Tween::MoveX(target, 10, Linear(0.3f, [=] { *tweenDone = Time::frameCount(); }));
    co_await Wait(0.3f);
    *waitDone = Time::frameCount();
    *xAtWaitEnd = target->transform().position().x;
}

TEST_F(TweenTest, TweenAndWaitOfTheSameLengthEndInTheSameFrame) {
    GameObject* bar = GameObject::Create("Bar");
    auto* host = bar->AddComponent<Hooks>();
    uint64_t tweenDone = 0, waitDone = 0;
    float x = 0;
    Frames(2);
    host->StartRoutine(TweenAndWait(bar, &tweenDone, &waitDone, &x));
    // The routine starts after frame 2 and 0.3 s is 18 frames, so both ends are due in frame 20.
    // This stops at 19, where nothing may have ended yet.
    Frames(17);
    EXPECT_EQ(tweenDone, 0u);
    Frames(1);
    EXPECT_EQ(tweenDone, 20u);
    EXPECT_EQ(waitDone, 20u);
    // Within frame 20 the tween has to be applied before the routine resumes; the other way round
    // it would read the position of frame 19.
    EXPECT_EQ(x, 10.0f) << "the routine must see the tween's end value";
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    GameObject* bar = GameObject::Create("Bar");
    int done = 0;
    TweenDef d = Linear(0.3f, [&] { ++done; });
    // The delay takes 12 frames and the move 18, so the end comes at frame 30. At frame 21 the
    // move is half done, and from a start of 5 that gives 5 + 0.5 * (10 - 5) = 7.5.
    d.delay = 0.2f;
    Tween::MoveX(bar, 10, d);
    Frames(6);
    EXPECT_EQ(Pos(bar).x, 0.0f);
    bar->transform().setPosition({5, 0, 0});  // moved during the delay: the tween starts from here
    Frames(6);
    EXPECT_NEAR(Pos(bar).x, 5.0f, 1e-4f);
    Frames(9);
    EXPECT_NEAR(Pos(bar).x, 7.5f, 1e-4f);
    Frames(8);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(Pos(bar).x, 10.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillByIdStopsWithoutCallback) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int killedCalls = 0, otherCalls = 0;
    TweenDef score = Linear(0.5f, [&] { ++killedCalls; });
    score.id = "SCORE1";
    TweenDef other = Linear(0.5f, [&] { ++otherCalls; });
    other.id = "OTHER";
    Tween::MoveX(a, 10, score);
    // A second tween under the same id, so killing SCORE1 must stop both and return 2.
    Tween::Scale(a, {2, 2, 1}, score);
    Tween::MoveX(b, 10, other);
    // Has no id and can be stopped only through its handle. It shares its target with OTHER, which
    // must go on and finish.
    TweenHandle byHandle = Tween::MoveY(b, 10, Linear(0.5f, [&] { ++killedCalls; }));
    Frames(10);
    float xWhenKilled = Pos(a).x;
    EXPECT_TRUE(Tween::IsRunning("SCORE1"));
    EXPECT_EQ(Tween::Kill("SCORE1"), 2);
    Tween::Kill(byHandle);
    EXPECT_FALSE(Tween::IsRunning("SCORE1"));
    EXPECT_FALSE(byHandle.Running());
    EXPECT_EQ(Tween::Kill(""), 0) << "an empty id names no tween";
    Frames(60);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(Pos(a).x, xWhenKilled) << "a killed tween stays where it was";
    EXPECT_EQ(Tween::RunningCount(), 0);
}

TEST_F(TweenTest, CompletionCallbackRunsExactlyOnce) {
    GameObject* bar = GameObject::Create("Bar");
    int calls = 0;
    Tween::MoveX(bar, 1, Linear(0.1f, [&] { ++calls; }));
    TweenDef late = Linear(0.1f, [&] { ++calls; });
    late.delay = 0.1f;
    Tween::MoveY(bar, 1, late);
    // The tweens end after 6 and 12 frames; the many frames after that would reveal a callback
    // that runs again.
    Frames(120);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Tween::CountWithCallbacks(), 0);
}

TEST_F(TweenTest, WhileGameTimeIsFrozenOnlyUnscaledCallbacksAreStillComing) {
    GameObject* bar = GameObject::Create("Bar");
    Tween::MoveX(bar, 1, Linear(0.5f, [] {}));
    TweenDef unscaled = Linear(0.5f, [] {});
    unscaled.unscaledTime = true;
    Tween::MoveY(bar, 1, unscaled);
    Tween::MoveY(bar, 2, Linear(0.5f));  // no callback: never waited for
    EXPECT_EQ(Tween::CountWithCallbacksUnfrozen(), 2);
    Time::setTimeScale(0);
    EXPECT_EQ(Tween::CountWithCallbacks(), 2);
    // At time scale 0 the scaled tween cannot reach its end, so its callback is no longer counted
    // as coming.
    EXPECT_EQ(Tween::CountWithCallbacksUnfrozen(), 1);
    Time::setTimeScale(1);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    struct Case {
        const char* name;
        std::function<void(GameObject*, int* calls, int* sets)> start;
    };
    const Case cases[] = {
        {"move", [](GameObject* o, int* calls, int*) { Tween::Move(o, {3, 3, 0}, Linear(0.5f, [=] { ++*calls; })); }},
        {"fade a sprite",
         [](GameObject* o, int* calls, int*) {
             Tween::Fade(o->AddComponent<SpriteRenderer>(), 0, Linear(0.5f, [=] { ++*calls; }));
         }},
        {"value bound to a component",
         [](GameObject* o, int* calls, int* sets) {
             // This tween has no object to move and is tied only to the component's id, so it has
             // to stop when that component goes with its object.
             Tween::Value(o->AddComponent<Hooks>()->id(), 0, 1, [=](float) { ++*sets; },
                          Linear(0.5f, [=] { ++*calls; }));
         }},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test and not once per case, so each case resets the engine itself.
        Engine::Reset();
        GameObject* target = GameObject::Create("Target");
        int calls = 0, sets = 0;
        c.start(target, &calls, &sets);
        Frames(5);
        GameObject::Destroy(target);
        Frames(1);
        // Taken one frame after the destroy call, so a setter call up to that point is allowed and
        // later ones are not.
        int setsAtDestroy = sets;
        // Well past the 30 frames the tween would have needed, so a surviving one would have
        // called back by now.
        Frames(60);
        EXPECT_EQ(calls, 0) << c.name;
        EXPECT_EQ(sets, setsAtDestroy) << c.name << ": nothing is applied after the target is gone";
        EXPECT_EQ(Tween::RunningCount(), 0) << c.name;
    }
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeIsFrozen) {
    GameObject* popup = GameObject::Create("Popup");
    GameObject* board = GameObject::Create("Board");
    TweenDef unscaled = Linear(0.3f);
    unscaled.unscaledTime = true;
    Tween::MoveX(popup, 10, unscaled);
    Tween::MoveX(board, 10, Linear(0.3f));
    Time::setTimeScale(0);
    Frames(18);
    EXPECT_EQ(Pos(popup).x, 10.0f);
    EXPECT_EQ(Pos(board).x, 0.0f);
    // The board's tween is held, not ended: it still counts as running.
    EXPECT_EQ(Tween::RunningCount(), 1);
}

// The definition (and the curve in it) may be a temporary: the tween keeps its own copy.
TEST_F(TweenTest, CurveShapesTheTweenAfterItsDefinitionIsGone) {
    GameObject* bar = GameObject::Create("Bar");
    {
        TweenDef def = Linear(1.0f);
        def.curve = Curve({{0, 0}, {0.5f, 1}, {1, 1}});  // all the way by half time
        Tween::MoveX(bar, 10, def);
    }
    // Half of the one second: the curve is already at 1 there, so x is 10, where the linear ease
    // would give 5.
    Frames(30);
    EXPECT_NEAR(Pos(bar).x, 10, 1e-3f) << "the curve, not the linear ease, shaped the move";
    TweenDef none = Linear(1.0f);
    ASSERT_TRUE(none.curve.empty()) << "no curve by default: the ease applies";
    // The first move has run only 30 of its 60 frames when this one starts, so the expected 5 also
    // shows that the newer move decides x.
    Tween::MoveX(bar, 0, none);
    Frames(30);
    EXPECT_NEAR(Pos(bar).x, 5, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationAppliesAtOnce) {
    GameObject* bar = GameObject::Create("Bar");
    int calls = 0;
    // The value is set and the callback run inside this call, so the handle it returns is already
    // finished.
    TweenHandle h = Tween::MoveX(bar, 4, Linear(0, [&] { ++calls; }));
    EXPECT_EQ(Pos(bar).x, 4.0f) << "no frame needed";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.Running());

    // With a delay, a zero-length tween jumps when the delay ends.
    TweenDef d = Linear(0, [&] { ++calls; });
    d.delay = 0.1f;
    Tween::MoveY(bar, 2, d);
    // The delay of 0.1 s is 6 frames: nothing moves in the first five, and the sixth jumps
    // straight to the end value.
    Frames(5);
    EXPECT_EQ(Pos(bar).y, 0.0f);
    Frames(1);
    EXPECT_EQ(Pos(bar).y, 2.0f);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace enginetest
