#include <gtest/gtest.h>

#include "app/aim/detail/ShotPlanner.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/targets/TargetWorld.h"

namespace {

using engine::Vec3;

/// An enemy straight ahead with a prop that reacts to bullets on the line between.
TEST(ShotPlanner, NeverPlansALineThroughABarrelOrARopeOnTheWay) {
    const struct {
        const char* prefab;
        Vec3 at;
    } cases[] = {{"prefabs/barrel", {0.f, 0.f, 20.f}}, {"prefabs/rope", {0.f, 0.f, 20.f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefab);
        test::TargetWorld w;
        auto& enemy = w.place("prefabs/enemy_standing", {0.f, 0.f, 40.f});
        auto& prop = w.place(c.prefab, c.at);
        // A bystander beside the prop: setting it off would cost the level.
        w.place("prefabs/innocent_standing", {2.f, 0.f, 20.f});
        w.step(2);
        aim::detail::MotionWatch watch;
        watch.observe(w.rt());
        const aim::detail::Muzzle muzzle{{0.f, 1.f, 0.f}, 100.f};
        const auto shot = aim::detail::planShot(w.rt(), watch, muzzle, enemy.handle());
        if (!shot) continue;  // no line is open: holding fire is right
        const Vec3 dir = glm::normalize(shot->aimPoint - muzzle.position);
        const auto hit = engine::physics().raycast(muzzle.position, dir,
                                                   glm::distance(shot->aimPoint, muzzle.position));
        ASSERT_TRUE(hit.has_value());
        const engine::GameObject* first = &hit->collider->gameObject();
        for (const engine::GameObject* o = first; o;
             o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
            EXPECT_NE(o, &prop) << "the planned line meets " << first->name() << " first";
    }
}

}  // namespace
