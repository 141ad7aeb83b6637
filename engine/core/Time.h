#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

/// Times compared against a schedule are sums of frame steps; comparisons forgive their rounding
/// by this much (seconds), the same everywhere a time is due.
inline constexpr double kTimeEpsilon = 1e-7;

class Trace;

/// A running sum of frame steps with compensation, so that 240 steps of 1/120 s make 2 s.
class TimeSum {
  public:
    void add(double x) {
        const double t = sum_ + x;
        comp_ += std::abs(sum_) >= std::abs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + comp_; }

  private:
    double sum_ = 0.0;
    double comp_ = 0.0;
};

/// The clock of one runtime. Game time runs at `timeScale`; unscaled time is real time.
class Time {
  public:
    /// Longest frame step the clock accepts; a longer stall counts as this much.
    static constexpr double maximumDeltaTime = 1.0 / 3.0;

    float timeScale() const { return timeScale_; }
    /// Sets the global rate of game time (0 pauses it); survives scene loads.
    void setTimeScale(float scale);
    /// Game-time length of the current step (the fixed step inside `fixedUpdate`).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : float(deltaTime_); }
    /// Real length of the current frame, capped at `maximumDeltaTime`.
    float unscaledDeltaTime() const { return float(unscaledDeltaTime_); }
    /// Game time since the run began.
    double time() const { return time_.value(); }
    /// Real time since the run began (the simulated clock when headless).
    double realtimeSinceStartup() const { return realtime_.value(); }
    /// Unscaled time at the start of the current frame.
    double unscaledTime() const { return unscaledTime_.value(); }
    /// Frames begun so far.
    std::uint64_t frameCount() const { return frameCount_; }

  private:
    friend class Runtime;
    void beginFrame() { ++frameCount_; }
    void advance(double realDt);

    float timeScale_ = 1.f;
    float fixedDeltaTime_ = 0.02f;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    TimeSum time_;
    TimeSum unscaledTime_;
    TimeSum realtime_;
    double fixedAccumulator_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    Trace* trace_ = nullptr;
};

}  // namespace engine
