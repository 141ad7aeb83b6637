#include "app/aim/AimBot.h"

#include <algorithm>
#include <cmath>

#include "app/aim/detail/ShotPlanner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/media/Camera.h"
#include "engine/ui/Button.h"
#include "game/flow/Leveinfo.h"
#include "game/flow/bulletcounter.h"
#include "game/monetisation/admodule/ChestPanel.h"
#include "game/rifle/CameraRotation.h"
#include "game/rifle/Gun.h"

namespace aim {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Where the finger goes down: the middle of the view, clear of the HUD's buttons.
constexpr Vec2 kPressAt{640.f, 300.f};
// The aim is good enough when the shot's direction is this close to the wanted one (degrees).
constexpr float kAimTolerance = 0.03f;
// A share of the remaining error corrected each frame, so that the aim settles without
// overshooting however the rifle's rotation adds to the camera's.
constexpr float kAimGain = 0.7f;

bool shown(engine::Runtime& rt, const char* path) {
    const GameObject* o = rt.findPath(path);
    return o && o->activeInHierarchy();
}

float yawOf(Vec3 d) {
    return glm::degrees(std::atan2(d.x, d.z));
}
float pitchOf(Vec3 d) {
    return -glm::degrees(std::asin(std::clamp(d.y, -1.f, 1.f)));
}

}  // namespace

struct AimBot::State {
    enum class Phase { Ready, Pressed, Aiming };
    Phase phase = Phase::Ready;
    detail::MotionWatch watch;
    detail::Shot shot;
    bool tapped = false;
};

AimBot::AimBot(engine::Runtime& runtime) : rt_(runtime), state_(std::make_unique<State>()) {}

AimBot::~AimBot() = default;

namespace {

/// The rifle's muzzle, bullet speed and rest view as they stand now.
std::optional<detail::Muzzle> muzzleOf(engine::Runtime& rt) {
    Gun* gun = rt.findObjectOfType<Gun>();
    if (!gun || !gun->bullettip.get()) return std::nullopt;
    detail::Muzzle m;
    m.position = gun->bullettip->transform().position();
    m.speed = std::max(gun->Speed, 1.f);
    if (auto* rotation = rt.findObjectOfType<CameraRotation>()) {
        const engine::Transform& t = rotation->transform();
        const engine::Quat rest =
            (t.parent() ? t.parent()->rotation() : engine::Quat(1.f, 0.f, 0.f, 0.f));
        m.rest = rest * engine::kForward;
    }
    return m;
}

/// The direction a bullet fired now would fly (the rifle's own rule).
std::optional<Vec3> shotDirection(engine::Runtime& rt) {
    Gun* gun = rt.findObjectOfType<Gun>();
    engine::Camera* main = engine::Camera::main();
    if (!gun || !main) return std::nullopt;
    const Vec3 v = glm::mat3(gun->transform().localToWorld()) * main->transform().forward();
    return glm::length(v) > 1e-6f ? std::optional<Vec3>(glm::normalize(v)) : std::nullopt;
}

/// The control a player taps to get past a chest offer that is up: its notice's OK once the
/// chest has opened, else the panel's close control.
std::optional<std::string> chestControl(engine::Runtime& rt) {
    for (auto* panel : rt.findObjectsOfType<Orvane::AdModule::ChestPanel>()) {
        if (GameObject* tip = panel->TipRewardPanel.get(); tip && tip->activeInHierarchy())
            if (engine::Button* ok = panel->okButton.get()) return ok->gameObject().path();
        for (engine::Transform* child : panel->transform().children()) {
            const GameObject& o = child->gameObject();
            if (o.activeInHierarchy() && o.getComponent<engine::Button>() &&
                o.name().find("Close") != std::string::npos)
                return o.path();
        }
    }
    return std::nullopt;
}

}  // namespace

void AimBot::afterFrame() {
    State& s = *state_;
    s.watch.observe(rt_);
    if (shown(rt_, "Canvas/Win") || shown(rt_, "Canvas/GameOver")) return;
    engine::ScriptedInput& drive = engine::scriptedInput();

    if (!s.tapped) {
        // The briefing waits for a first touch.
        if (auto* info = rt_.findObjectOfType<Leveinfo>();
            info && info->panel.get() && info->panel->activeInHierarchy()) {
            drive.press(kPressAt);
            drive.release();
            s.tapped = true;
        }
        return;
    }
    if (s.phase == State::Phase::Ready) {
        if (auto close = chestControl(rt_)) {
            drive.click(*close);
            return;
        }
    }
    Gun* gun = rt_.findObjectOfType<Gun>();
    const auto muzzle = muzzleOf(rt_);
    if (!gun || !muzzle || rt_.time().timeScale() == 0.f) return;

    switch (s.phase) {
        case State::Phase::Ready: {
            if (gun->isreleased || gun->countnum != 0 || bulletcounter::ammoAmount <= 0) return;
            auto shot = detail::planShot(rt_, s.watch, *muzzle);
            if (!shot) return;
            s.shot = *shot;
            drive.press(kPressAt);
            s.phase = State::Phase::Pressed;
            return;
        }
        case State::Phase::Pressed:
            if (!CameraRotation::ScopeView) return;
            s.phase = State::Phase::Aiming;
            [[fallthrough]];
        case State::Phase::Aiming:
            if (!CameraRotation::isShoot) {
                countShot();
                return;
            }
            steer(*muzzle);
            return;
    }
}

// The shot went: count it and wait for the rifle to be ready again.
void AimBot::countShot() {
    State& s = *state_;
    ++report_.shotsFired;
    if (s.shot.clearance >= 0.f)
        report_.closestInnocent = report_.closestInnocent < 0.f
                                      ? s.shot.clearance
                                      : std::min(report_.closestInnocent, s.shot.clearance);
    s.phase = State::Phase::Ready;
}

void AimBot::steer(const detail::Muzzle& muzzle) {
    State& s = *state_;
    auto shot = detail::planShot(rt_, s.watch, muzzle, s.shot.target);
    if (!shot) {
        // The line closed while aiming: aim at whatever is best now.
        shot = detail::planShot(rt_, s.watch, muzzle);
        if (!shot) return;
    }
    s.shot = *shot;
    const auto current = shotDirection(rt_);
    if (!current) return;
    const Vec3 wanted = glm::normalize(s.shot.aimPoint - muzzle.position);
    const float yawError = yawOf(wanted) - yawOf(*current);
    const float pitchError = pitchOf(wanted) - pitchOf(*current);
    const bool settled = std::abs(yawError) < kAimTolerance && std::abs(pitchError) < kAimTolerance;
    // Only a line that was checked is fired: a shot is never let go half aimed.
    if (settled) {
        engine::scriptedInput().release();
        return;
    }
    auto* rotation = rt_.findObjectOfType<CameraRotation>();
    const float sensitivity = engine::input().axisSensitivity();
    if (!rotation || sensitivity <= 0.f) return;
    const float dx = kAimGain * yawError / (rotation->speedH * sensitivity);
    const float dy = -kAimGain * pitchError / (rotation->speedV * sensitivity);
    engine::scriptedInput().moveBy({dx, dy});
}

}  // namespace aim
