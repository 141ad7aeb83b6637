/*
 * Turns a capsule's authored centre, radius, height and axis into a world-space shape. The setters
 * store values unchecked and call changed(), while sizeProblem() reports the unusable ones.
 * worldShape() passes the current transform to capsuleShape(), which CharacterMover calls as well,
 * so a change there affects both.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/NumberText.h"
#include "engine/physics/detail/ColliderSchema.h"

namespace engine {

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    describeBase(s);
    s.field("radius", &CapsuleCollider::radius_).defaultValue(0.5f);
    s.field("height", &CapsuleCollider::height_).defaultValue(2.f);
    s.field("direction", &CapsuleCollider::direction_)
        .defaultValue(CapsuleDirection::Y)
        .names({"X", "Y", "Z"});
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    changed();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    changed();
}

void CapsuleCollider::setDirection(CapsuleDirection direction) {
    direction_ = direction;
    changed();
}

WorldShape CapsuleCollider::worldShape() const {
    const Transform& t = transform();
    return capsuleShape(t.transformPoint(center_), t.rotation(), t.lossyScale(), radius_, height_,
                        int(direction_));
}

std::string CapsuleCollider::sizeProblem() const {
    const std::string direction =
        int(direction_) < 0 || int(direction_) > 2 ? "direction must be X, Y or Z" : "";
    return firstProblem({mustBePositive("radius", radius_), mustBePositive("height", height_),
                         direction, mustBeFinite("center", center_)});
}

WorldShape capsuleShape(Vec3 centre, Quat rotation, Vec3 scale, float radius, float height,
                        int axis) {
    // Keeps s[axis] within the three components even for a direction that sizeProblem() rejects.
    axis = std::clamp(axis, 0, 2);
    const Vec3 s = glm::abs(scale);
    float across = 0.f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
    WorldShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.centre = centre;
    shape.rotation = rotation;
    shape.axis = axis;
    shape.radius = radius * across;
    // Half the distance between the cap centres, held at 0 for a capsule too short to have a
    // straight part. With radius 0.5, height 2, scale (1, 2, 3) and axis 1, across is 3, the
    // radius 1.5 and this 2 * 2 * 0.5 - 1.5 = 0.5.
    shape.halfSegment = std::max(0.f, height * s[axis] * 0.5f - shape.radius);
    return shape;
}

}  // namespace engine
