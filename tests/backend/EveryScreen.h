#pragma once
// Every scene of the game's own content, loaded afresh at each screen size the layout tests
// look at: a phone's landscape, a smaller landscape, and portrait.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/math/Math.h"
#include "engine/platform/Application.h"
#include "game/Game.h"
#include "tests/support/World.h"

namespace test {

/// Loads each scene of the build list in a fresh runtime at each of `sizes` and hands `check`
/// the runtime after the scene's first frame, with the screen's size.
inline void forEveryScreen(const std::function<void(engine::Runtime&, glm::ivec2)>& check,
                           std::initializer_list<glm::ivec2> sizes = {
                               {1280, 720}, {960, 540}, {720, 1280}}) {
    for (const glm::ivec2 size : sizes) {
        for (int index = 0;; ++index) {
            resetGameState();
            engine::Runtime rt;
            engine::installEngine(rt, World::contentDir());
            installGame(rt);
            if (!engine::content().attach()) {
                ADD_FAILURE() << "the game's content does not attach";
                return;
            }
            if (index >= int(rt.scenes().buildList().size())) break;
            engine::app().setScreenSize(size.x, size.y);
            rt.scenes().load(index);
            rt.frame(1.0 / 120.0);
            check(rt, size);
        }
    }
    resetGameState();
}

}  // namespace test
