#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace enginetest {

constexpr float kStep = 1.0f / 60;

// Every engine test starts and ends with an empty world at frame 0.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Engine::Reset(); }
    void TearDown() override { eng::Engine::Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::Step(kStep);
    }
    static uint64_t Frame() { return eng::Time::frameCount(); }
};

// A component whose behaviour the test supplies; each hook is optional.
struct Hooks : eng::Component {
    std::function<void(Hooks&)> start, update, lateUpdate, onDestroy;
    void Start() override {
        if (start) start(*this);
    }
    void Update() override {
        if (update) update(*this);
    }
    void LateUpdate() override {
        if (lateUpdate) lateUpdate(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

// Sets a flag when destroyed: shows that a routine's frame (and its locals) went away.
struct DestroyFlag {
    bool* flag;
    explicit DestroyFlag(bool* f) : flag(f) {}
    DestroyFlag(const DestroyFlag&) = delete;
    ~DestroyFlag() { *flag = true; }
};

}  // namespace enginetest
