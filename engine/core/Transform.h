#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The object this transform belongs to.
    GameObject& gameObject() const { return owner_; }

    /// Local pose relative to the parent (the world when there is none). Every setter is allowed at
    /// any time; set inside a fixed step or a trigger entry, the physics reads the new pose at
    /// the start of the next physics step.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // Inline: a figure's animation sets a dozen parts a frame, and a call would pass the
    // value through memory.
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(Quat r) {
        localRotation_ = glm::normalize(r);
        changed();
    }
    void setLocalScale(Vec3 s);

    /// World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    Vec3 eulerAngles() const { return engine::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(euler(degrees)); }
    /// Sets world position and rotation together.
    void setPositionAndRotation(Vec3 p, Quat r);

    /// World directions of the local axes.
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    /// Moves by `delta` in world space.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// Rotates by Euler degrees about the local axes.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ * euler(degrees)); }

    /// Point and direction conversions between local and world space.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    /// Local-to-world matrix.
    glm::mat4 localToWorld() const;

    /// Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents; keeps the world pose when `worldPositionStays`, else keeps the local pose.
    /// Allowed at any time, except under this transform's own descendant (throws
    /// `std::logic_error`). Walks of `children()` in progress see the change: copy first.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& child(std::size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// A descendant by name or slash path ("Canvas/Win"), inactive ones included; null if none.
    Transform* find(std::string_view path) const;
    /// True when `other` is this transform or one of its ancestors.
    bool isChildOf(const Transform& other) const;
    /// Top of this hierarchy.
    Transform& root();

    /// Grows on every change to this transform's local pose; lets systems see movement cheaply.
    std::uint64_t version() const { return version_; }

  private:
    friend class GameObject;
    friend class Runtime;
    void changed();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    std::uint64_t version_ = 0;
};

}  // namespace engine
