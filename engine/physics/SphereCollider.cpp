#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/detail/ColliderSchema.h"
#include "engine/math/NumberText.h"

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
    s.radius = radius_ * std::max({scale.x, scale.y, scale.z});
    return s;
}

std::string SphereCollider::sizeProblem() const {
    if (!(radius_ > 0.f) || !std::isfinite(radius_))
        return "radius must be greater than 0 (got " + numberText(radius_) + ")";
    if (!isFinite(center_))
        return "center must be finite (got " + vectorText(center_) + ")";
    return {};
}

}  // namespace engine
