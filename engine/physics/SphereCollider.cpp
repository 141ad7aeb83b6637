/*
 * Builds a world-space sphere from the stored radius and centre and the object's current
 * transform, and reports a radius or centre that cannot be used.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/NumberText.h"
#include "engine/physics/detail/ColliderSchema.h"

namespace engine {

void SphereCollider::describe(Schema<SphereCollider>& s) {
    describeBase(s);
    s.field("radius", &SphereCollider::radius_).defaultValue(0.5f);
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    changed();
}

WorldShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.centre = t.transformPoint(center_);
    s.rotation = t.rotation();
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, -3, 2) gives
    // 1.5.
    s.radius = radius_ * std::max({scale.x, scale.y, scale.z});
    return s;
}

std::string SphereCollider::sizeProblem() const {
    return firstProblem({mustBePositive("radius", radius_), mustBeFinite("center", center_)});
}

}  // namespace engine
