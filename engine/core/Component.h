#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class Runtime;
struct ComponentType;

/// Base of every component. The runtime calls the lifecycle steps; a type is walked each frame
/// only when it declares its own `update`/`fixedUpdate`/`lateUpdate`. Overrides stay public.
class Component : public Object {
  public:
    Component() = default;

    /// The object this component sits on.
    GameObject& gameObject() const { return *owner_; }
    /// That object's transform.
    Transform& transform() const;
    /// The registered type of this component.
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enables or disables the component, running `onEnable`/`onDisable` when the object is active.
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Created (and its object active): runs once.
    virtual void awake() {}
    /// Became enabled and active.
    virtual void onEnable() {}
    /// Before the first fixed step or update after it became enabled.
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    /// Stops being enabled and active.
    virtual void onDisable() {}
    /// About to be destroyed (only for components whose `awake` ran).
    virtual void onDestroy() {}
    /// Another collider began to overlap a trigger of this object (or this object entered one).
    virtual void onTriggerEnter(Collider& /*other*/) {}

    /// Runs `routine` up to its first wait now and resumes it later; stops with this component.
    void startRoutine(Routine routine);
    /// Stops every routine this component started.
    void stopAllRoutines();
    /// Calls the schema method `method` after `seconds` of game time.
    void invoke(std::string_view method, double seconds);
    /// Calls the schema method `method` after `delay`, then every `interval` seconds.
    void invokeRepeating(std::string_view method, double delay, double interval);
    /// Cancels pending calls of `method` on this component.
    void cancelInvoke(std::string_view method);
    /// Cancels every pending call on this component.
    void cancelInvoke();
    /// True while a call of `method` is pending.
    bool isInvoking(std::string_view method) const;

    /// Shorthands for the same calls on the owning object.
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    bool compareTag(std::string_view tag) const;

    std::string describe() const override;

  private:
    friend class Runtime;
    friend class GameObject;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    std::uint64_t serial_ = 0;
};

}  // namespace engine

// Component's template shorthands need the whole GameObject.
#include "engine/core/GameObject.h"
