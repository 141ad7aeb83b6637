/*
 * Describes a character to the simulation as an upright capsule and leaves the sweeping and
 * sliding of a move to it. Size changes are announced through changed().
 */
#include "engine/physics/CharacterMover.h"

#include <cmath>

#include "engine/content/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/NumberText.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

void CharacterMover::describe(Schema<CharacterMover>& s) {
    // center_ belongs to Collider, so its member pointer has the base class type; the cast turns
    // it into one of CharacterMover.
    s.field("center", static_cast<Vec3 CharacterMover::*>(&CharacterMover::center_))
        .defaultValue(Vec3(0.f));
    s.field("radius", &CharacterMover::radius_).defaultValue(0.5f);
    s.field("height", &CharacterMover::height_).defaultValue(2.f);
    s.field("slopeLimit", &CharacterMover::slopeLimit_).defaultValue(45.f);
    s.field("skinWidth", &CharacterMover::skinWidth_).defaultValue(0.02f);
    s.disallowMultiple();
    s.check([](const CharacterMover& m, std::vector<std::string>& problems) {
        if (auto p = m.sizeProblem(); !p.empty()) problems.push_back(std::move(p));
    });
}

void CharacterMover::setRadius(float radius) {
    radius_ = radius;
    changed();
}

void CharacterMover::setHeight(float height) {
    height_ = height;
    changed();
}

std::uint8_t CharacterMover::move(Vec3 displacement) {
    detail::Simulation* sim = simulation();
    // Without a simulation, as when disabled, nothing moves and no side is reported.
    return sim ? sim->moveCharacter(*this, displacement) : std::uint8_t(kCollidedNone);
}

// The object's rotation can still shift an off-centre capsule through transformPoint, but never
// tilts it; axis 1 is Y.
WorldShape CharacterMover::worldShape() const {
    const Transform& t = transform();
    // Always upright, whatever way the character faces.
    return capsuleShape(t.transformPoint(center_), Quat(1.f, 0.f, 0.f, 0.f), t.lossyScale(),
                        radius_, height_, 1);
}

std::string CharacterMover::sizeProblem() const {
    // Both 0 and 90 pass, while NaN fails the comparisons and is reported like 95 would be.
    const std::string slope =
        slopeLimit_ >= 0.f && slopeLimit_ <= 90.f
            ? std::string()
            : "slopeLimit must be between 0 and 90 degrees (got " + numberText(slopeLimit_) + ")";
    return firstProblem({mustBePositive("radius", radius_), mustBePositive("height", height_),
                         slope, mustNotBeNegative("skinWidth", skinWidth_),
                         mustBeFinite("center", center_)});
}

}  // namespace engine
