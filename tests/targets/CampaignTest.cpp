#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/media/Camera.h"
#include "game/rifle/Gun.h"
#include "game/targets/Enemey.h"
#include "tests/flow/FlowWorld.h"

namespace {

// Everything the player must shoot stands inside the aiming cone with a margin, 20 to 70 units
// out: |x| <= 0.28 z and a height difference to the eye of at most 0.19 z.
void expectInCone(const std::string& level, const std::string& what, engine::Vec3 p) {
    const engine::Vec3 eye{0.f, 1.6f, 0.f};
    const float z = p.z - eye.z;
    EXPECT_GE(z, 20.f) << level << ": " << what;
    EXPECT_LE(z, 72.f) << level << ": " << what;
    EXPECT_LE(std::abs(p.x - eye.x), 0.28f * z) << level << ": " << what;
    EXPECT_LE(std::abs(p.y + 1.f - eye.y), 0.19f * z) << level << ": " << what;
}

TEST(Campaign, EveryEnemyAndEveryRoutePointLiesInsideTheAimingCone) {
    test::FlowWorld w;
    const int levels = int(w.rt().scenes().buildList().size());
    ASSERT_EQ(levels, 27) << "boot, menu and the 25 levels";
    for (int index = 2; index < levels; ++index) {
        w.enter(index);
        const std::string level = w.rt().scenes().activeName();
        const auto& enemies = w.rt().findGameObjectsWithTag("Enemey");
        EXPECT_FALSE(enemies.empty()) << level;
        for (engine::GameObject* e : enemies) {
            expectInCone(level, e->path(), e->transform().position());
            if (auto* walker = e->getComponent<Enemey>())
                for (auto& point : walker->target)
                    if (point)
                        expectInCone(level, e->path() + " route " + point->path(),
                                     point->transform().position());
        }
    }
}

// Plays a level with its winning script from the moment it loads; returns the trace.
struct KillCameraRun {
    std::vector<nlohmann::json> trace;
    bool won = false;
    // The follow camera showed the last enemy in the frame before he fell and was still on
    // in the frame he fell.
    bool lastKillInView = false;
    std::string lastKilled;
};

KillCameraRun playWinningScript(int index) {
    KillCameraRun run;
    test::FlowWorld w;
    w.rt().random().setSeed(1);
    std::ostringstream trace;
    w.rt().trace().open(&trace);
    char name[32];
    std::snprintf(name, sizeof name, "tests/levels/level%02d.input", index);
    if (std::string error;
        !engine::scriptedInput().load(std::filesystem::path(LONGSHOT_SOURCE_DIR) / name, error))
        throw std::runtime_error(error);
    w.rt().scenes().load(index);
    w.step();
    Gun* gun = w.rt().findObjectOfType<Gun>();
    // Whether the follow camera shows `enemy`'s chest on the screen in this frame.
    const auto seenFromFollowCamera = [&](const engine::GameObject& enemy) {
        engine::GameObject* follow = gun && gun->fcamp ? gun->fcamp.get() : nullptr;
        if (!follow || !follow->activeInHierarchy()) return false;
        const auto* camera = follow->getComponent<engine::Camera>();
        const engine::Vec2 screen{1280, 720};
        const engine::Vec3 s = camera->worldToScreenPoint(
            enemy.transform().position() + engine::Vec3(0, 1, 0), screen);
        return s.z > 0 && s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y;
    };
    bool lastSeen = false;
    while (w.rt().time().realtimeSinceStartup() < 30 && !run.won) {
        const std::vector<engine::GameObject*> before = w.rt().findGameObjectsWithTag("Enemey");
        if (before.size() == 1) {
            lastSeen = seenFromFollowCamera(*before.front());
            run.lastKilled = before.front()->path();
        }
        w.step();
        if (before.size() == 1 && w.rt().findGameObjectsWithTag("Enemey").empty()) {
            const engine::GameObject* follow = gun && gun->fcamp ? gun->fcamp.get() : nullptr;
            run.lastKillInView = lastSeen && follow && follow->activeInHierarchy();
        }
        const engine::GameObject* win = w.rt().findPath("Canvas/Win");
        run.won = win && win->activeSelf();
    }
    w.rt().trace().open(nullptr);
    std::istringstream lines(trace.str());
    for (std::string l; std::getline(lines, l);) run.trace.push_back(nlohmann::json::parse(l));
    return run;
}

// The last enemy of a level falls in slow motion while the camera rides behind the bullet: the
// bullet-time shot kills it 0.3 s to 0.55 s of game time after the release (an earlier body hit
// would take the follow camera with the bullet), before the time scale returns to 1 at 0.7 s.
// A level won by one shot that takes several enemies at once has no bullet-time shot.
TEST(Campaign, TheKillCameraShowsTheLastKillOfEveryLevel) {
    for (int index = 2; index <= 26; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        const KillCameraRun run = playWinningScript(index);
        ASSERT_TRUE(run.won);
        std::optional<double> release, back, lastKill;
        for (const auto& e : run.trace) {
            const double t = e["t"];
            if (e["ev"] == "timeScale" && e["value"] == 0.4 && !release) release = t;
            if (e["ev"] == "timeScale" && e["value"] == 1.0 && release && !back) back = t;
            if (e["ev"] == "log" && e["text"] == "dead") lastKill = t;
        }
        ASSERT_TRUE(lastKill);
        if (!release) {
            EXPECT_EQ(index, 5) << "only the barrel level is won without a bullet-time shot";
            continue;
        }
        ASSERT_TRUE(back) << "the time scale returns to 1";
        EXPECT_LT(*lastKill, *back);
        EXPECT_GE(*lastKill - *release, 0.3);
        EXPECT_LE(*lastKill - *release, 0.55);
        EXPECT_TRUE(run.lastKillInView) << run.lastKilled;
    }
}

}  // namespace
