/*
 * Derives world poses from local ones by walking up the parent chain on each call, so no world
 * pose is cached here and a moved parent shows at once in its descendants. World setters go the
 * other way: they convert the value into the parent's space and store it through the local
 * setters, which end in `changed`. Re-parenting is handed to the runtime, and lookups follow the
 * child and parent pointers.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

void Transform::changed() {
    // Descendants' counters are not raised here, though their world poses move too.
    ++version_;
    owner_.runtime().transformChanged();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    // Normalized at each level so that rounding does not build up along a deep chain.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat r) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::setPositionAndRotation(Vec3 p, Quat r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    // A zero scale divides by 1e-12 instead of 0, and the sign is kept: -2 stays -2, while 0
    // counts as positive through the added 1e-30.
    const Vec3 s =
        glm::max(glm::abs(localScale_), Vec3(1e-12f)) * glm::sign(localScale_ + Vec3(1e-30f));
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / s;
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    owner_.runtime().setParent(*this, parent, worldPositionStays);
}

Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A miss below this child moves on to the next sibling of the same name.
        if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
