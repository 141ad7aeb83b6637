/*
 * Turns its object by the pointer's drag while two static flags are set: isShoot lets update
 * through and ScopeView lets rotation through. Gun sets isShoot at the press and ScopeView once
 * the scope is on.
 */
#include "game/rifle/CameraRotation.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/flow/Settings.h"

void CameraRotation::describe(engine::Schema<CameraRotation>& s) {
    s.field("speedH", &CameraRotation::speedH).defaultValue(1.f);
    s.field("speedV", &CameraRotation::speedV).defaultValue(1.f);
    s.field("yaw", &CameraRotation::yaw);
    s.field("pitch", &CameraRotation::pitch);
    s.method("rotation", &CameraRotation::rotation);
}

void CameraRotation::update() {
    if (isShoot) rotation();
}

void CameraRotation::rotation() {
    if (!ScopeView) return;
    // The player's sensitivity scales the drag itself, so the cone's limits stay where they are.
    const float factor = GameSettings::aimFactor();
    yaw += speedH * (engine::input().getAxis("Mouse X") * factor);
    pitch -= speedV * (engine::input().getAxis("Mouse Y") * factor);
    // The stored angles are clamped, not just the applied ones, so dragging back from a limit
    // takes effect at once.
    pitch = std::clamp(pitch, -12.f, 12.f);
    yaw = std::clamp(yaw, -17.f, 17.f);
    transform().setEulerAngles({pitch, yaw, 0.f});
}
