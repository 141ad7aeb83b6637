#pragma once

namespace engine {

/// A subsystem owned by the runtime (input, physics, UI, audio...). Its hooks run at fixed
/// points of the frame, in the order the services were added.
class Service {
  public:
    virtual ~Service() = default;
    /// Before anything else in the frame: sample input.
    virtual void frameBegin() {}
    /// After the current scene's objects were destroyed and before the next scene is built.
    virtual void sceneUnloaded() {}
    /// After a new scene was built and woken (before its start steps).
    virtual void sceneBuilt() {}
    /// Phase 2: deliver what arrived from outside (host messages).
    virtual void deliverMessages() {}
    /// Phase 5, once per fixed step after every `fixedUpdate`: advance the simulation.
    virtual void fixedStep(float /*dt*/) {}
    /// Phase 6, before the updates: pointer events of the UI.
    virtual void beforeUpdate() {}
    /// Phase 8, after the late updates: draw and play.
    virtual void afterLateUpdate() {}
};

}  // namespace engine
