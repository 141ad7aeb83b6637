#pragma once
// Characters with the AI component built in code on a bare stage, with the game installed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/media/Animator.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "game/targets/AIWithCharacterController.h"
#include "tests/flow/FlowWorld.h"

namespace test {

/// Which back-ends a character is built with, before the AI component chooses.
enum class Parts { Mover, Agent, Both, None };

struct AiWorld : FlowWorld {
    AiWorld() { dt = 1.0 / 60.0; }

    /// A static box of `size` centred at `position`, turned by `yaw` degrees.
    engine::GameObject& box(const std::string& name, engine::Vec3 position, engine::Vec3 size,
                            float yaw = 0.f) {
        engine::GameObject& o = create(name);
        o.transform().setPositionAndRotation(position, engine::euler({0, yaw, 0}));
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }
    /// A floor of `side` x `side` whose top is at y = 0.
    engine::GameObject& floor(float side) { return box("Floor", {0, -0.5f, 0}, {side, 1, side}); }
    /// Builds the navigation mesh from what stands now.
    void buildMesh() {
        if (!rt().service<engine::NavMesh>()->build()) throw std::runtime_error("no mesh");
    }
    /// An empty object at `at`: a way point or a target.
    engine::GameObject& point(const std::string& name, engine::Vec3 at) {
        engine::GameObject& p = create(name);
        p.transform().setPosition(at);
        return p;
    }

    /// A character standing (feet) at `at` with `parts`, an animator with "walk" and "attack",
    /// and the AI component set up by `configure` before its creation step runs.
    AIWithCharacterController& character(
        const std::string& name, engine::Vec3 at, ::AIControllerType kind, Parts parts,
        const std::function<void(AIWithCharacterController&)>& configure = {}) {
        engine::GameObject& o = create(name);
        o.setActive(false);
        o.transform().setPosition(at);
        if (parts == Parts::Mover || parts == Parts::Both) {
            auto& m = o.addComponent<engine::CharacterMover>();
            m.setCenter({0, 1, 0});
            m.setRadius(0.4f);
            m.setHeight(2.f);
        }
        if (parts == Parts::Agent || parts == Parts::Both) {
            auto& a = o.addComponent<engine::NavMeshAgent>();
            a.setRadius(0.4f);
        }
        auto& anim = o.addComponent<engine::Animator>();
        anim.parameters = {{"walk", engine::AnimatorParameterType::Bool},
                           {"attack", engine::AnimatorParameterType::Trigger}};
        auto& ai = o.addComponent<AIWithCharacterController>();
        ai.AIControllerType = kind;
        if (configure) configure(ai);
        o.setActive(true);
        return ai;
    }
    /// A character on a mover, or on a navigation agent, each with its back-end present.
    AIWithCharacterController& mover(
        const std::string& name, engine::Vec3 at,
        const std::function<void(AIWithCharacterController&)>& configure = {}) {
        return character(name, at, ::AIControllerType::CharacterController, Parts::Mover,
                         configure);
    }
    AIWithCharacterController& agent(
        const std::string& name, engine::Vec3 at,
        const std::function<void(AIWithCharacterController&)>& configure = {}) {
        return character(name, at, ::AIControllerType::NavmeshAgent, Parts::Agent, configure);
    }

    /// What the character shows on its animator, and where it stands.
    static engine::Animator& animatorOf(AIWithCharacterController& ai) {
        return *ai.gameObject().getComponent<engine::Animator>();
    }
    static bool walking(AIWithCharacterController& ai) { return animatorOf(ai).getBool("walk"); }
    static int attacks(AIWithCharacterController& ai) {
        return animatorOf(ai).triggerCount("attack");
    }
    static engine::Vec3 pos(AIWithCharacterController& ai) { return ai.transform().position(); }
    static engine::Vec3 flat(engine::Vec3 v) { return {v.x, 0.f, v.z}; }
};

/// Refs to the points of a route.
inline std::vector<engine::Ref<engine::GameObject>> route(
    std::initializer_list<engine::GameObject*> points) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (auto* p : points) out.emplace_back(p);
    return out;
}

}  // namespace test
