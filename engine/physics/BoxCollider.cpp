/*
 * Describes a box collider to content, computes its shape in world space from its object's
 * transform, and explains in words which values are unusable.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/math/NumberText.h"
#include "engine/physics/detail/ColliderSchema.h"

namespace engine {

void BoxCollider::describe(Schema<BoxCollider>& s) {
    describeBase(s);
    s.field("size", &BoxCollider::size_).defaultValue(Vec3(1.f));
}

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    changed();
}

WorldShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.centre = t.transformPoint(center_);
    s.rotation = t.rotation();
    // A mirrored object has a negative scale, but extents must not be: size 2 at scale -3 gives a
    // half extent of 3.
    s.halfExtents = glm::abs(size_ * t.lossyScale()) * 0.5f;
    return s;
}

std::string BoxCollider::sizeProblem() const {
    // Written as a negated test so that NaN, which fails every comparison, is reported too;
    // infinity passes it and is caught by isFinite.
    if (!(size_.x > 0.f && size_.y > 0.f && size_.z > 0.f) || !isFinite(size_))
        return "size must be positive in every axis (got " + vectorText(size_) + ")";
    return mustBeFinite("center", center_);
}

}  // namespace engine
