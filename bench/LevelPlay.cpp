/*
 * Plays a level headless in a runtime of its own. The constructor resets the game state and
 * installs the services, begin() attaches the content before it loads script and scene, and
 * frame() then steps until the level is over. Win and loss are read after each step from two
 * canvas objects.
 */
#include "bench/LevelPlay.h"

#include <cstdio>

#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/input/ScriptedInput.h"
#include "game/Game.h"

namespace bench {

namespace {

constexpr double kLimit = 30.0;
constexpr double kAfterWin = 3.0;

bool shown(engine::Runtime& rt, const char* path) {
    const engine::GameObject* o = rt.findPath(path);
    return o && o->activeSelf();
}

}  // namespace

std::filesystem::path scriptOf(int index) {
    char name[32];
    // Pads to two digits: index 2 gives level02.input.
    std::snprintf(name, sizeof name, "level%02d.input", index);
    return kScripts / name;
}

int sceneCount(const std::filesystem::path& content) {
    engine::Runtime probe;
    app::installAll(probe, content);
    if (!probe.service<engine::Content>()->attach()) return 0;
    return int(probe.scenes().buildList().size());
}

LevelPlay::LevelPlay(const std::filesystem::path& content,
                     const std::function<void(engine::Runtime&)>& first) {
    resetGameState();
    if (first) first(rt_);
    app::installAll(rt_, content);
    rt_.random().setSeed(1);
}

LevelPlay::~LevelPlay() {
    resetGameState();
}

bool LevelPlay::begin(int index, const std::filesystem::path& script) {
    if (!rt_.service<engine::Content>()->attach()) return false;
    if (std::string error; !script.empty() && !engine::scriptedInput().load(script, error))
        return false;
    return rt_.scenes().load(index);
}

double LevelPlay::seconds() {
    return rt_.time().realtimeSinceStartup();
}

bool LevelPlay::frame() {
    // A win at 10 s plays on until 13 s; a loss shown in between ends it sooner.
    if (lost_ || seconds() >= kLimit || (won() && seconds() >= wonAt_ + kAfterWin)) return false;
    rt_.frame(kFrame);
    lost_ = lost_ || shown(rt_, "Canvas/GameOver");
    // Set only at the first sight of the win, or the 3 s would never run out.
    if (!won() && shown(rt_, "Canvas/Win")) wonAt_ = seconds();
    return true;
}

void LevelPlay::playOut() {
    while (frame()) {
    }
}

}  // namespace bench
