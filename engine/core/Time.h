#pragma once
#include <cstdint>

namespace eng {

// Frame time as the game sees it. Advanced once per frame by the engine.
class Time {
public:
    static float deltaTime() { return delta_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return scale_; }
    static void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return frame_; }

    static constexpr float kFixedStep = 1.0f / 60.0f;
    static int targetFrameRate() { return targetFps_; }
    static void setTargetFrameRate(int fps) { targetFps_ = fps; }
    // A game that will be replayed frame for frame (the daily game) asks the front ends for
    // exactly kFixedStep a frame, however long a frame really took, until it lets go.
    static void RequireFixedStep(bool on) { fixedStep_ = on; }
    static bool fixedStepRequired() { return fixedStep_; }

    // Engine use only.
    static void Advance(float unscaledDt);
    static void Reset();

private:
    static inline float delta_ = 0, unscaledDelta_ = 0, scale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0;
    static inline uint64_t frame_ = 0;
    static inline int targetFps_ = 60;
    static inline bool fixedStep_ = false;
};

}  // namespace eng
