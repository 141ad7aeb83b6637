#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Bounds.h"

namespace aim::detail {

/// Velocities of what moves, measured from its positions frame by frame in game time.
class MotionWatch {
  public:
    /// Notes where every enemy, bystander and prop stands now.
    void observe(engine::Runtime& rt);
    /// The object's velocity in units per game second (zero until seen twice).
    engine::Vec3 velocity(const engine::GameObject& o) const;

  private:
    struct Track {
        engine::Vec3 position{0.f};
        double time = 0;
        engine::Vec3 velocity{0.f};
        bool seen = false;
    };
    void note(const engine::GameObject& o, double now);
    std::unordered_map<engine::Handle, Track> tracks_;
};

/// One shot the planner chose: what to hit, where the bullet must pass, and what it takes.
struct Shot {
    engine::Handle target;  // the object aimed at (an enemy, a barrel, a rope)
    engine::Vec3 aimPoint{0.f};
    int kills = 0;
    float clearance = -1.f;  // nearest innocent or hostage to the line; -1 when none is near
    std::string what;
};

/// Where the rifle's bullet starts and how fast it flies.
struct Muzzle {
    engine::Vec3 position{0.f};
    float speed = 100.f;
    engine::Vec3 rest{0.f, 0.f, 1.f};  // the view's rest direction, for the aiming cone
};

/// The best shot of the scene as it is now, or none while every line is blocked or unsafe.
/// With `only` set, plans for that target alone (the one being aimed at).
std::optional<Shot> planShot(engine::Runtime& rt, const MotionWatch& watch, const Muzzle& muzzle,
                             std::optional<engine::Handle> only = std::nullopt);

/// Where a moving object's centre will be when a bullet from `muzzle` reaches it.
engine::Vec3 leadPoint(engine::Vec3 centre, engine::Vec3 velocity, const Muzzle& muzzle);

/// The nearest that anything in `protectedBoxes` (moving at `velocities`) comes to a bullet
/// flying from `muzzle` to `aim`; infinity when the list is empty.
float lineClearance(const Muzzle& muzzle, engine::Vec3 aim,
                    const std::vector<engine::Bounds>& protectedBoxes,
                    const std::vector<engine::Vec3>& velocities);

}  // namespace aim::detail
