/*
 * Accumulates scaled and unscaled time per frame; at scale 0 game time stands still while unscaled
 * time runs on.
 */
#include "engine/core/Time.h"

namespace eng {

void Time::Advance(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    delta_ = unscaledDt * scale_;
    time_ += delta_;
    unscaledTime_ += unscaledDt;
    ++frame_;
}

void Time::Reset() {
    delta_ = unscaledDelta_ = 0;
    scale_ = 1;
    time_ = unscaledTime_ = 0;
    frame_ = 0;
    targetFps_ = 60;
    fixedStep_ = false;
}

}  // namespace eng
