#pragma once
// Level 2 with its briefing dismissed; targets are placed from the real prefabs and shot with
// real bullets.
#include "engine/physics/Rigidbody.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/targets/innocent.h"
#include "tests/flow/FlowWorld.h"

namespace test {

struct TargetWorld : FlowWorld {
    TargetWorld() {
        enter(2);
        tap();
        // Level 2's own guard leaves the stage to the targets each test places.
        at("Guard").setActive(false);
        step();
    }
    /// A copy of the prefab at `asset` standing at `position`.
    engine::GameObject& place(const std::string& asset, engine::Vec3 position,
                              engine::Quat rotation = {1, 0, 0, 0}) {
        engine::GameObject* tpl = engine::content().prefab(asset);
        if (!tpl) throw std::runtime_error("no prefab " + asset);
        return rt().instantiate(*tpl, position, rotation);
    }
    /// A bullet flying from `from` towards `to` at 60 units a second.
    engine::GameObject& fire(engine::Vec3 from, engine::Vec3 to) {
        engine::GameObject& b = place("prefabs/bullet", from, engine::lookRotation(to - from));
        b.getComponent<engine::Rigidbody>()->setVelocity(glm::normalize(to - from) * 60.f);
        return b;
    }
    /// Runs until `seconds` of game time have passed.
    void play(double seconds) { advance(seconds); }
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    /// Scene roots called `name`: spawned effects, pieces and ragdolls.
    int count(const std::string& name) {
        int n = 0;
        for (auto* o : rt().roots()) n += o->name() == name;
        return n;
    }
};

}  // namespace test
