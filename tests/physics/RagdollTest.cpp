// The people's ragdolls from the game's content: they fall from a standing pose, come to rest on
// what is below them within their joints' limits, and nothing but the world's solids meets them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Content.h"
#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

int gEntries = 0;

// Counts in a global, so a test can read the total without holding on to the component.
class EntryCounter : public Component {
  public:
    void onTriggerEnter(Collider&) override { ++gEntries; }
};

struct RagdollTest : ::testing::Test {
    test::World w{test::World::contentDir()};

    RagdollTest() {
        registerComponent<EntryCounter>(w.rt().registry(), "EntryCounter");
        // gtest builds a new fixture for each test, so entries counted in one don't show up in the
        // next.
        gEntries = 0;
        w.dt = 0.02;
    }
    /// A static slab whose top is at `top`, reaching from z = `back` to z = `front`.
    GameObject& slab(float top, float back, float front, float thickness = 1.f) {
        GameObject& o = w.create("Slab");
        // A box is placed by its centre. For slab(0, -6, 0.6, 0.2) that is y = -0.1 and z = -2.7,
        // with a length of 6.6.
        o.transform().setPosition({0.f, top - thickness / 2, (back + front) / 2});
        o.addComponent<BoxCollider>().setSize({20.f, thickness, front - back});
        return o;
    }
    Ragdoll& spawn(const std::string& asset, Vec3 at, Quat rotation = {1, 0, 0, 0}) {
        GameObject* tpl = content().prefab(asset);
        if (!tpl) throw std::runtime_error("no prefab " + asset);
        return *w.rt().instantiate(*tpl, at, rotation).getComponent<Ragdoll>();
    }
    static Vec3 partAt(Ragdoll& r, const std::string& name) {
        for (Rigidbody* rb : r.parts())
            if (rb->gameObject().name() == name) return rb->transform().position();
        throw std::runtime_error("no part " + name);
    }
    /// The lowest point of every part's collider.
    static float lowest(Ragdoll& r) {
        float low = 1e9f;
        for (Rigidbody* rb : r.parts())
            for (Collider* c : rb->gameObject().getComponents<Collider>())
                low = std::min(low, c->bounds().min().y);
        return low;
    }
};

TEST_F(RagdollTest, AStandingBodyFallsAndLiesAtRestWithinItsJointsLimits) {
    const struct {
        const char* asset;
        Vec3 push;
    } cases[] = {
        {"prefabs/ragdoll_enemy", {0.f, 0.f, 0.3f}},
        {"prefabs/ragdoll_enemy", {0.f, 0.f, -3.5f}},  // thrown back by a shot
        {"prefabs/ragdoll_innocent", {2.5f, 0.f, 0.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asset) + " pushed " + std::to_string(c.push.x) + ", " +
                     std::to_string(c.push.z));
        GameObject& ground = slab(0.f, -20.f, 20.f);
        Ragdoll& r = spawn(c.asset, {0.f, 0.f, 0.f});
        // Taken before the push, as the height the head must end up below.
        const float hips = partAt(r, "Hips").y;
        EXPECT_NEAR(partAt(r, "HeadModel").y, 1.53f, 0.05f) << "spawned standing";
        ASSERT_EQ(r.parts().size(), 11u);
        r.push(c.push);
        float low = 1e9f;
        for (int i = 0; i < 150; ++i) {  // 3 s
            w.step();
            // The lowest point of the whole fall, kept apart from where the body ends: a landing
            // may dip to -0.15 for a moment, while the body at rest may be no deeper than -0.03.
            low = std::min(low, lowest(r));
        }
        EXPECT_LT(partAt(r, "HeadModel").y, hips) << "the head lies below where the hips were";
        EXPECT_GT(low, -0.15f) << "no part went through the ground on landing";
        EXPECT_GT(lowest(r), -0.03f) << "every part lies on the ground";
        EXPECT_TRUE(r.atRest(0.15f)) << "at rest after 3 s";
        for (Rigidbody* rb : r.parts()) {
            const Vec3 p = rb->transform().position();
            // Checked on its own because a NaN can slip past the minimum above: std::min(low, NaN)
            // returns low.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << rb->gameObject().name();
            // A part without a joint has no limits to keep and is passed over.
            if (const Joint* j = rb->gameObject().getComponent<Joint>()) {
                EXPECT_TRUE(j->withinLimits(12.f))
                    << rb->gameObject().name() << ": twist " << j->angles().twist << ", swing "
                    << j->angles().swing;
            }
        }
        // The cases share one world, so body and slab are both removed and a step is run before
        // the next case puts its own in the same place.
        w.rt().destroy(r.gameObject());
        w.rt().destroy(ground);
        w.step();
    }
}

TEST_F(RagdollTest, ABodyThrownOverAThinRoofEdgeNeverPassesThroughIt) {
    slab(0.f, -6.f, 0.6f, 0.2f);  // a roof 0.2 thick ending just in front of the body
    Ragdoll& r = spawn("prefabs/ragdoll_enemy", {0.f, 0.f, 0.f});
    r.push({0.f, -4.f, 4.f});
    for (int i = 0; i < 150; ++i) {
        w.step();
        for (Rigidbody* rb : r.parts()) {
            const Vec3 p = rb->transform().position();
            // Over the roof nothing may be inside it.
            if (p.z < 0.5f) {
                EXPECT_GT(p.y, -0.1f) << rb->gameObject().name() << " at step " << i;
            }
        }
    }
}

TEST_F(RagdollTest, TriggersNeverHearOfItAndBulletsPassThrough) {
    slab(0.f, -10.f, 10.f);
    GameObject& zone = w.create("Zone");
    zone.transform().setPosition({0.f, 0.5f, 0.f});
    auto& trigger = zone.addComponent<BoxCollider>();
    // Spans y from 0 to 1 and 2 m to each side of the spawn point, so the body stands in it and
    // falls through it.
    trigger.setSize({4.f, 1.f, 4.f});
    trigger.setTrigger(true);
    zone.addComponent<EntryCounter>();
    Ragdoll& r = spawn("prefabs/ragdoll_enemy", {0.f, 0.f, 0.f});
    for (Rigidbody* rb : r.parts()) EXPECT_EQ(rb->gameObject().layer(), kRagdollLayer);
    EXPECT_TRUE(r.gameObject().tag().empty() || r.gameObject().tag() == "Untagged");
    w.advance(2.0);
    // Read before the bullet is made, since the bullet's path crosses the same trigger and could
    // add entries of its own.
    EXPECT_EQ(gEntries, 0) << "the falling body entered the trigger";

    GameObject& shot = w.create("Bullet");
    shot.setTag("Bullet");
    shot.transform().setPosition({0.f, 0.2f, -3.f});
    shot.addComponent<SphereCollider>().setRadius(0.05f);
    auto& body = shot.addComponent<Rigidbody>();
    // Under ordinary gravity it would drop about 0.2 m in the 0.2 s of flight, which is its whole
    // height above the slab.
    body.setUseGravity(false);
    body.setVelocity({0.f, 0.f, 60.f});
    w.advance(0.2);
    // At 60 m/s for 0.2 s it covers 12 m, from z = -3 to about 9. A hit on the body would leave it
    // short of 5 or slow it below the speed checked next.
    EXPECT_GT(shot.transform().position().z, 5.f) << "the bullet flew on through the body";
    EXPECT_NEAR(body.velocity().z, 60.f, 0.5f);
}

TEST_F(RagdollTest, ABodyTwitchingInPlaceSleepsUntilSomethingMovesIt) {
    slab(0.f, -20.f, 20.f);
    Ragdoll& r = spawn("prefabs/ragdoll_enemy", {0.f, 0.f, 0.f});
    r.push({0.f, 0.f, -3.5f});
    w.advance(0.5);
    EXPECT_FALSE(r.settled()) << "asleep while still falling";
    w.advance(2.5);
    // A forearm shaking at a joint's limit: fast enough to keep the simulation's own sleep
    // away, going nowhere.
    Rigidbody* forearm = nullptr;
    for (Rigidbody* rb : r.parts())
        if (rb->gameObject().name() == "LowerArmR") forearm = rb;
    ASSERT_NE(forearm, nullptr);
    int twitches = 0;
    for (; twitches < 150 && !r.settled(); ++twitches) {  // up to 3 s
        // The forearm's own y axis in world space, worked out anew for each twitch because the arm
        // may have turned.
        const Vec3 along = forearm->transform().rotation() * Vec3(0.f, 1.f, 0.f);
        // The sign flips with each step, so a turn of about 0.04 rad one way is undone by the
        // next.
        forearm->setAngularVelocity(along * (twitches % 2 ? 2.f : -2.f));
        w.step();
    }
    ASSERT_TRUE(r.settled()) << "still awake after 3 s of twitching in place";
    // Much stricter than the 0.15 accepted after a plain fall: a sleeping body must be all but
    // motionless.
    EXPECT_TRUE(r.atRest(0.01f));
    std::vector<Vec3> lying;
    for (Rigidbody* rb : r.parts()) lying.push_back(rb->transform().position());
    w.advance(2.0);
    // Parts are matched by index, so this relies on parts() keeping its order. The comparison is
    // exact, since even a slight drift would mean that a part was still being simulated.
    for (std::size_t i = 0; i < lying.size(); ++i)
        EXPECT_EQ(r.parts()[i]->transform().position(), lying[i]) << "a sleeping part moved";

    // A push wakes the whole body; it falls still and sleeps again.
    r.parts().front()->setVelocity({0.f, 3.f, 0.f});
    w.step();
    EXPECT_FALSE(r.settled());
    // One step at 3 m/s is 0.06 m less what gravity takes, clear of the 0.01 asked for. Only the
    // first part was given a speed, yet settled() must turn false for the body.
    EXPECT_GT(glm::length(r.parts().front()->transform().position() - lying.front()), 0.01f);
    w.advance(6.0);
    EXPECT_TRUE(r.settled()) << "did not come to rest again after the push";
    EXPECT_GT(lowest(r), -0.03f) << "every part lies on the ground";
}

TEST_F(RagdollTest, ABodyStillSinkingSlowlyIsNeverPutToSleep) {
    // Drawn down as through deep mud: well under any speed a fall reaches, yet going somewhere.
    for (const float speed : {1.2f, 0.5f, 0.25f}) {
        SCOPED_TRACE(speed);
        Ragdoll& r = spawn("prefabs/ragdoll_enemy", {0.f, 20.f, 0.f});
        for (int frame = 0; frame < 100; ++frame) {  // 2 s: eight looks at the parts
            // Set again on each part in each frame, or gravity would build up speed and the
            // sinking would no longer be slow.
            for (Rigidbody* rb : r.parts()) rb->setVelocity({0.f, -speed, 0.f});
            w.step();
            ASSERT_FALSE(r.settled()) << "asleep at frame " << frame;
        }
        w.rt().destroy(r.gameObject());
        w.step();
    }
}

}  // namespace
