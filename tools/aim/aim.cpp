// Level authoring aid: plays a level with an input script and prints, at every shot, the
// rifle's aim and where each living enemy stands, then every kill and how far it was.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "game/Game.h"
#include "game/rifle/CameraRotation.h"
#include "game/rifle/Gun.h"

// Steps the runtime frame by frame and finds events by comparing with the frame before: a shot is
// isShoot going from true to false, a kill is a listed enemy that has become inactive. Exits with
// 2 on missing arguments and 1 when content or script fails to load.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: aim LEVEL SCRIPT [SECONDS] [CONTENT]\n";
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const double seconds = argc > 3 ? std::atof(argv[3]) : 25.0;
    const std::filesystem::path content = argc > 4 ? argv[4] : LONGSHOT_SOURCE_DIR "/content";
    resetGameState();
    engine::Runtime rt;
    app::installAll(rt, content);
    // A fixed seed keeps the generator's draws the same from run to run.
    rt.random().setSeed(1);
    if (!rt.service<engine::Content>()->attach()) return 1;
    if (std::string error; !engine::scriptedInput().load(argv[2], error)) {
        std::cerr << error << '\n';
        return 1;
    }
    rt.scenes().load(level);
    // Distances and angles are measured from this fixed point, not from the camera.
    const engine::Vec3 eye{0.f, 1.6f, 0.f};
    bool wasShoot = false;
    double releasedAt = -1;
    std::vector<engine::GameObject*> alive;
    CameraRotation* rotation = nullptr;
    while (rt.time().realtimeSinceStartup() < seconds) {
        rt.frame(1.0 / 120.0);
        const auto& enemies = rt.findGameObjectsWithTag("Enemey");
        // alive still holds the previous frame's enemies, so this loop must run before the list is
        // refilled; the objects have to outlive that frame, as their pointers are read here.
        for (engine::GameObject* e : alive) {
            if (e->activeInHierarchy()) continue;
            const engine::Vec3 p = e->transform().position();
            std::printf("  kill %s at t=%.3f (%.3f after the shot), distance %.2f\n",
                        e->path().c_str(), rt.time().time(), rt.time().time() - releasedAt,
                        glm::length(p - eye));
        }
        alive.assign(enemies.begin(), enemies.end());
        // The aiming camera's object is hidden in bullet time, so it is looked up beforehand.
        if (auto* found = rt.findObjectOfType<CameraRotation>()) rotation = found;
        if (wasShoot && !CameraRotation::isShoot && rotation) {
            releasedAt = rt.time().time();
            std::printf("shot at rt=%.3f t=%.3f yaw %.3f pitch %.3f timeScale %.2f\n",
                        rt.time().realtimeSinceStartup(), releasedAt, rotation->yaw,
                        rotation->pitch, rt.time().timeScale());
            for (engine::GameObject* e : enemies) {
                const engine::Vec3 p = e->transform().position();
                // Takes a point 0.8 above the enemy's position. For an enemy at (0, 0, 10), d is
                // (0, -0.8, 10): yaw 0, pitch about 4.57 degrees, since the minus sign makes
                // downward positive, and distance about 10.03.
                const engine::Vec3 d = p + engine::Vec3(0, 0.8f, 0) - eye;
                std::printf("  %s at (%.2f %.2f %.2f): yaw %.3f pitch %.3f distance %.2f\n",
                            e->path().c_str(), p.x, p.y, p.z,
                            glm::degrees(std::atan2(d.x, d.z)),
                            glm::degrees(-std::atan2(d.y, std::hypot(d.x, d.z))), glm::length(d));
            }
        }
        // Saved last, so the next frame can detect the release.
        wasShoot = CameraRotation::isShoot;
    }
    return 0;
}
