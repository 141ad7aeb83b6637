#pragma once
// A world on the real content with the game installed, started from the boot scene.
#include "engine/content/Content.h"
#include "engine/input/ScriptedInput.h"
#include "engine/media/AudioMixer.h"
#include "game/Game.h"
#include "tests/support/World.h"

namespace test {

struct FlowWorld : World {
    FlowWorld() : World(contentDir()) {
        resetGameState();
        installGame(rt());
        if (!engine::content().attach()) throw std::runtime_error("content did not load");
    }
    ~FlowWorld() { resetGameState(); }

    /// Loads build index `index` and runs its first frame.
    void enter(int index) {
        rt().scenes().load(index);
        step();
    }
    /// Steps until the active scene is `index` (at most `frames` frames); returns whether it came.
    bool waitForScene(int index, int frames = 10) {
        for (int i = 0; i < frames && rt().scenes().activeIndex() != index; ++i) step();
        return rt().scenes().activeIndex() == index;
    }
    /// A press and release on an empty part of the screen, one frame each.
    void tap() {
        engine::scriptedInput().press({640, 360});
        step();
        engine::scriptedInput().release();
        step();
    }
    /// Clicks the button at `path`: a frame with the press, a frame with the release.
    void click(const std::string& path) {
        engine::scriptedInput().click(path);
        step(2);
    }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = rt().findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    std::vector<std::string> clips() { return rt().service<engine::AudioMixer>()->clipsPlayed(); }
};

}  // namespace test
