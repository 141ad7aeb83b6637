/*
 * Provides the fixture and helper components that the physics tests build their scenes from. The
 * fixture owns a world running at one fixed step per frame, and its helpers create objects, give
 * them a shape and, on request, a rigid body. A shape without a body is static, so tests add
 * bodies just to what should move. Recorder components write trigger entries both to their own
 * lists and to one list shared through a global pointer, which is set while a fixture exists.
 */
#pragma once
// A world with helpers to put colliders and bodies in it and to record trigger entries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/World.h"

namespace test {

/// Every trigger callback of a test, as "receiver<other", in the order they ran.
inline std::vector<std::string>* gEntries = nullptr;

/// Records the trigger entries its object is told of; `onEnter` runs after recording.
class TriggerRecorder : public engine::Component {
  public:
    // Names are copied, so they can still be read after the other object is destroyed; the
    // pointers in the list below cannot be followed then.
    std::vector<std::string> others;
    std::vector<engine::Collider*> colliders;
    std::function<void(engine::Collider&)> onEnter;
    void onTriggerEnter(engine::Collider& other) override {
        others.push_back(other.gameObject().name());
        colliders.push_back(&other);
        if (gEntries) gEntries->push_back(gameObject().name() + "<" + other.gameObject().name());
        // Runs last, so a callback that destroys or changes something finds this entry already
        // recorded.
        if (onEnter) onEnter(other);
    }
};

/// Calls `step` in every update, with the frame time.
class Driver : public engine::Component {
  public:
    std::function<void(float dt)> step;
    void update() override {
        if (step) step(engine::time().deltaTime());
    }
};

struct PhysicsScene : ::testing::Test {
    World w;
    std::vector<std::string> entries;

    PhysicsScene() {
        // Both component types are registered before a test can add one to an object.
        engine::registerComponent<TriggerRecorder>(w.rt().registry(), "TriggerRecorder");
        engine::registerComponent<Driver>(w.rt().registry(), "Driver");
        // The pointer does not own the list. One global serves all recorders, so two fixtures must
        // not be alive at once.
        gEntries = &entries;
        w.dt = 0.02;  // one fixed step a frame
    }
    // Cleared before the members are destroyed. The list is declared after the world and so goes
    // first; a callback during the world's teardown would otherwise write to a dead list.
    ~PhysicsScene() override { gEntries = nullptr; }

    // The service is dereferenced unchecked, so the runtime must already provide a physics world.
    engine::PhysicsWorld& physics() { return *w.rt().service<engine::PhysicsWorld>(); }

    engine::GameObject& at(const std::string& name, engine::Vec3 position,
                           engine::GameObject* parent = nullptr) {
        engine::GameObject& o = w.create(name, parent);
        // With a parent the position is relative to it; without one it is in world space.
        if (parent)
            o.transform().setLocalPosition(position);
        else
            o.transform().setPosition(position);
        return o;
    }
    engine::GameObject& box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                            bool trigger = false, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = at(name, position, parent);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    engine::GameObject& sphere(const std::string& name, engine::Vec3 position, float radius,
                               bool trigger = false) {
        engine::GameObject& o = at(name, position);
        auto& c = o.addComponent<engine::SphereCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        return o;
    }
    /// A floor 40 x 1 x 40 whose top is at y = 0.
    engine::GameObject& floor() { return box("Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f}); }
    // Expects an object that has no Rigidbody yet. By default it becomes dynamic and falls; pass
    // false and true for a kinematic body without gravity.
    engine::Rigidbody& body(engine::GameObject& o, bool gravity = true, bool kinematic = false) {
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setUseGravity(gravity);
        rb.setKinematic(kinematic);
        return rb;
    }
    TriggerRecorder& record(engine::GameObject& o) { return o.addComponent<TriggerRecorder>(); }
    Driver& drive(engine::GameObject& o, std::function<void(float)> step) {
        auto& d = o.addComponent<Driver>();
        // The function stays with the component and runs in later frames, so whatever it captures
        // by reference must outlive those updates.
        d.step = std::move(step);
        return d;
    }
    // Keeps the order and any duplicates of the input, so callers can compare the result directly
    // with an expected list.
    std::vector<std::string> names(const std::vector<engine::Collider*>& colliders) const {
        std::vector<std::string> out;
        for (auto* c : colliders) out.push_back(c->gameObject().name());
        return out;
    }
};

using Strings = std::vector<std::string>;

}  // namespace test
