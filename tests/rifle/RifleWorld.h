#pragma once
// Level 2 with the briefing dismissed, a number of stand-in enemies, and the rifle at hand.
#include "engine/media/Camera.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/rifle/CameraRotation.h"
#include "game/rifle/Gun.h"
#include "tests/flow/FlowWorld.h"

namespace test {

struct RifleWorld : FlowWorld {
    explicit RifleWorld(int enemies = 2) {
        // A player who has seen the chest offer once: it does not come up over these shots.
        rt().store().setInt("HasBeenShowChestPanel", 1);
        enter(2);
        tap();
        at("Guard").setActive(false);  // stand-ins far off take the level's own guard's place
        for (int i = 0; i < enemies; ++i) {
            auto& e = create("Enemy" + std::to_string(i));
            e.setTag("Enemey");
            e.transform().setPosition({float(i) * 3.f, 0.f, 400.f});
        }
        step();
    }
    Gun& gun() { return *at("Rifle").getComponent<Gun>(); }
    engine::Camera& camera() { return *at("Rifle/Main Camera").getComponent<engine::Camera>(); }
    CameraRotation& aim() { return *at("Rifle/Main Camera").getComponent<CameraRotation>(); }
    engine::ScriptedInput& input() { return engine::scriptedInput(); }
    /// Presses in the middle of the screen (away from every button).
    void press() { input().press({640, 300}); }
    /// Live bullets in the scene.
    std::vector<engine::GameObject*> bullets() {
        auto all = rt().findGameObjectsWithTag("Bullet");
        return {all.begin(), all.end()};
    }
    /// Press, one frame, release, one frame: a plain shot.
    void shoot() {
        press();
        step();
        input().release();
        step();
    }
};

}  // namespace test
