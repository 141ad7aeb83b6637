#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
