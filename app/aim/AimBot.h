#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace aim {

namespace detail {
struct Muzzle;
}

/// What the aiming bot saw of one level it played.
struct LevelReport {
    bool won = false;
    bool lost = false;
    int shotsFired = 0;
    double secondsToWin = -1;  // real seconds from the level's start to the win, -1 if none
    /// The nearest any innocent or hostage came to the line of a shot that was fired (units);
    /// -1 when no shot had one near.
    float closestInnocent = -1.f;
    bool innocentHit = false;
};

/// A player that reads the live scene each frame as a perfect observer would, plans its shots
/// and acts only through the input a player uses: a press, a drag to the lead point of its
/// target, a release. It also answers the panels a player meets (the briefing, the chest).
class AimBot {
  public:
    explicit AimBot(engine::Runtime& runtime);
    ~AimBot();
    AimBot(const AimBot&) = delete;
    AimBot& operator=(const AimBot&) = delete;

    /// Looks at the frame just run and queues the input for the next one.
    void afterFrame();
    /// What happened so far.
    const LevelReport& report() const { return report_; }

  private:
    struct State;
    void countShot();
    /// Moves the aim towards the planned shot's line, and lets the shot go once it is on it.
    void steer(const detail::Muzzle& muzzle);
    engine::Runtime& rt_;
    LevelReport report_;
    std::unique_ptr<State> state_;
};

}  // namespace aim
