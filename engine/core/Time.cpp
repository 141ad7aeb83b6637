/*
 * Advances the game, unscaled and real-time clocks together from one frame step, and guards the
 * scale applied to game time.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Trace.h"

namespace engine {

void Time::advance(double realDt) {
    if (realDt < 0.0) realDt = 0.0;
    // Only realtime_ gets the uncapped step: a 1 s stall at scale 0.5 adds 1/3 s unscaled, 1/6 s
    // game time and 1 s real time.
    unscaledDeltaTime_ = std::min(realDt, maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_.add(unscaledDeltaTime_);
    realtime_.add(realDt);
    time_.add(deltaTime_);
}

void Time::setTimeScale(float scale) {
    if (!(scale >= 0.f)) scale = 0.f;  // negative or NaN: treat as a pause
    if (scale == timeScale_) return;
    timeScale_ = scale;
    if (trace_ && trace_->enabled())
        trace_->write({{"ev", "timeScale"}, {"value", traceNumber(scale)}});
}

}  // namespace engine
