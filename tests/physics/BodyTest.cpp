#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "tests/physics/PhysicsScene.h"

using namespace engine;

namespace {

using BodyTest = test::PhysicsScene;

TEST_F(BodyTest, AFallingBoxComesToRestOnTheFloorAndSleeps) {
    floor();
    GameObject& crate = box("Crate", {0, 4, 0}, {1, 1, 1});
    // The turn about y gives the later check something to hold: landing and resting must not twist
    // the box away from 20 degrees.
    crate.transform().setEulerAngles({0, 20, 0});
    Rigidbody& rb = body(crate);
    w.advance(0.5);
    EXPECT_LT(rb.velocity().y, -3.f) << "it falls";
    // The drop is 3.5 m and takes about 0.85 s, so most of this time is spent settling.
    w.advance(3.5);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.transform().position().x, 0.f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_NEAR(crate.transform().eulerAngles().y, 20.f, 0.5f);
    w.advance(3.0);
    EXPECT_TRUE(rb.isSleeping());
}

// A capsule meets a box along its whole length: lying on one, it rests level on both its ends;
// a box rests on a capsule lying under it; a capsule pushed into a box is pushed out on top.
TEST_F(BodyTest, CapsulesAndBoxesRestOnEachOther) {
    const struct {
        const char* name;
        float tilt;         // degrees about z of the falling capsule
        float drop;         // height of its middle above the floor
        bool boxOnCapsule;  // a box falls on a capsule lying on the floor instead
        // A lying capsule rests at its radius, 0.2. The box rests at the capsule's top, 0.4, plus
        // half its own side, 0.25, which gives 0.65.
        float restHeight;   // where the falling object's middle comes to rest
    } cases[] = {
        {"a capsule dropped flat", 0.f, 1.f, false, 0.2f},
        {"a capsule dropped at a slant", 25.f, 1.5f, false, 0.2f},
        {"a capsule sunk half into the floor", 0.f, 0.f, false, 0.2f},
        {"a box dropped on a capsule", 0.f, 1.5f, true, 0.65f},
    };
    floor();
    // The cases run at z = -15, -5, 5 and 15, all on the floor, which reaches from -20 to 20.
    float z = -15.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* falling = nullptr;
        if (c.boxOnCapsule) {
            GameObject& log = at("Log", {0.f, 0.2f, z});
            auto& shape = log.addComponent<CapsuleCollider>();
            shape.setRadius(0.2f);
            shape.setHeight(2.f);
            shape.setDirection(CapsuleDirection::X);
            falling = &box("Crate", {0.f, c.drop, z}, {0.5f, 0.5f, 0.5f});
        } else {
            falling = &at("Limb", {0.f, c.drop, z});
            auto& shape = falling->addComponent<CapsuleCollider>();
            shape.setRadius(0.2f);
            shape.setHeight(1.6f);
            shape.setDirection(CapsuleDirection::X);
            falling->transform().setEulerAngles({0.f, 0.f, c.tilt});
        }
        Rigidbody& rb = body(*falling);
        w.advance(2.0);
        const Vec3 p = falling->transform().position();
        EXPECT_NEAR(p.y, c.restHeight, 0.02f);
        EXPECT_NEAR(p.x, 0.f, 0.3f) << "it stayed about where it fell";
        EXPECT_LT(glm::length(rb.velocity()), 0.05f) << "it is at rest";
        // The capsule's long axis is its local x, so the y part of this vector is the sine of its
        // tilt; 0.02 allows about one degree. The capsule dropped at 25 degrees has to level out
        // to pass.
        const Vec3 along = falling->transform().rotation() * Vec3(1.f, 0.f, 0.f);
        EXPECT_LT(std::abs(along.y), 0.02f) << "it lies level";
        z += 10.f;
    }
}

TEST_F(BodyTest, ASpinningBodyTurnsAboutTheMiddleOfItsSolidsNotItsOrigin) {
    const struct {
        const char* name;
        std::vector<Vec3> centres;  // of equal boxes on the one object
        // Equal boxes weigh the same here, so the middle is the average of their centres: (0, 0,
        // 0) and (2, 0, 2) give (1, 0, 1).
        Vec3 middle;
    } cases[] = {
        {"one box off the origin", {{1.f, 0.f, 0.f}}, {1.f, 0.f, 0.f}},
        {"two boxes", {{0.f, 0.f, 0.f}, {2.f, 0.f, 2.f}}, {1.f, 0.f, 1.f}},
    };
    float x = 0.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = at(c.name, {x, 5.f, 0.f});
        for (Vec3 centre : c.centres) {
            auto& b = o.addComponent<BoxCollider>();
            b.setSize({0.5f, 0.5f, 0.5f});
            b.setCenter(centre);
        }
        Rigidbody& rb = body(o, false);
        rb.setAngularVelocity({0.f, 2.f, 0.f});
        w.advance(1.0);
        const Vec3 middle = Vec3(x, 5.f, 0.f) + c.middle;
        // Starting from a real box keeps the world origin out of the union. The boxes lie evenly
        // about the middle, so the union's centre stays on it at whatever angle the body has
        // turned to.
        Bounds all = o.getComponent<BoxCollider>()->bounds();
        for (Collider* each : o.getComponents<Collider>()) all.encapsulate(each->bounds());
        EXPECT_LT(glm::length(all.center - middle), 0.02f) << "the middle of the solids moved";
        EXPECT_NEAR(glm::length(o.transform().position() - middle), glm::length(c.middle), 1e-3f)
            << "the origin turns around the middle";
        // At 2 rad/s for 1 s an origin 1 unit from the middle moves along a chord of 2 x sin(1),
        // about 1.7. A body spinning about its own origin would leave this distance at zero.
        EXPECT_GT(glm::length(o.transform().position() - Vec3(x, 5.f, 0.f)), 0.5f)
            << "the origin went round";
        x += 10.f;
    }
}

TEST_F(BodyTest, ARodHingedAtOneEndSwingsDownUnderItsOwnWeight) {
    GameObject& post = box("Post", {0.f, 3.f, 0.f}, {0.2f, 0.2f, 0.2f});
    // Kinematic, so the post neither falls nor gives way to the pull of the rod.
    body(post, false, true);
    GameObject& rod = at("Rod", {0.f, 3.f, 0.f});
    auto& shape = rod.addComponent<BoxCollider>();
    shape.setSize({1.f, 0.1f, 0.1f});
    shape.setCenter({0.7f, 0.f, 0.f});  // sticking out sideways from the hinge at the origin
    body(rod);
    auto& hinge = rod.addComponent<Joint>();
    hinge.kind = JointKind::Hinge;
    hinge.connectedBody = post.getComponent<Rigidbody>();
    hinge.axis = {0.f, 0.f, 1.f};
    // Hanging straight down is a quarter turn from the start, well inside these limits, so they do
    // not stop the swing.
    hinge.lowerLimit = -170.f;
    hinge.upperLimit = 170.f;
    float lowest = 3.f;
    for (int i = 0; i < 50; ++i) {  // a second: through the bottom of its swing
        w.step();
        // The lowest point is kept over the whole run because the rod rises again after the
        // bottom. Its centre is 0.7 from the hinge, so it can get down to 2.3, and the test asks
        // for less than 2.4.
        lowest = std::min(lowest, shape.bounds().center.y);
    }
    EXPECT_LT(lowest, 3.f - 0.6f) << "the free end swung down below the hinge";
    // The rod's origin is the hinge point, so it must stay put while the box swings around it.
    EXPECT_NEAR(glm::length(rod.transform().position() - Vec3(0.f, 3.f, 0.f)), 0.f, 0.02f)
        << "the hinge held";
}

TEST_F(BodyTest, JointsRemovedInAnyOrderLetGoOfTheirsAlone) {
    // Three rods, each hinged to a post of its own; the joints go in the order each row says.
    const std::vector<std::vector<int>> orders = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}, {0, 1, 2}};
    float x = 0.f;
    for (const auto& order : orders) {
        std::vector<GameObject*> rods;
        std::vector<Joint*> joints;
        for (int i = 0; i < 3; ++i, x += 3.f) {
            GameObject& post = box("Post", {x, 3.f, 0.f}, {0.2f, 0.2f, 0.2f});
            body(post, false, true);
            // Hinged at its origin, on the post; its solid hangs below, clear of the post.
            GameObject& rod = at("Rod", {x, 3.f, 0.f});
            auto& shape = rod.addComponent<BoxCollider>();
            shape.setSize({0.1f, 0.6f, 0.1f});
            shape.setCenter({0.f, -1.2f, 0.f});
            body(rod);
            auto& hinge = rod.addComponent<Joint>();
            hinge.kind = JointKind::Hinge;
            hinge.connectedBody = post.getComponent<Rigidbody>();
            hinge.axis = {0.f, 0.f, 1.f};
            rods.push_back(&rod);
            joints.push_back(&hinge);
        }
        w.step(5);
        std::vector<bool> held(3, true);
        for (int gone : order) {
            w.rt().destroy(*joints[std::size_t(gone)]);
            held[std::size_t(gone)] = false;
            w.advance(0.4);
            for (int i = 0; i < 3; ++i) {
                const float y = rods[std::size_t(i)]->transform().position().y;
                if (held[std::size_t(i)])
                    EXPECT_NEAR(y, 3.f, 0.05f) << "rod " << i << " after joint " << gone;
                else
                    EXPECT_LT(y, 2.5f) << "rod " << i << " after joint " << gone;
            }
        }
        for (GameObject* rod : rods) rod->setActive(false);
    }
}

TEST_F(BodyTest, GravityCanBeSwitchedAtAnyTime) {
    GameObject& ball = sphere("Ball", {0, 10, 0}, 0.5f);
    Rigidbody& rb = body(ball, false);
    w.advance(1.0);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 10.f);
    rb.setUseGravity(true);
    w.advance(0.5);
    const float fallen = 10.f - ball.transform().position().y;
    // The exact fall is 1.23 m. Adding up 25 steps, with velocity updated before position, gives
    // about 1.28 m, which the tolerance covers.
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.15f);
    rb.setUseGravity(false);
    const Vec3 v = rb.velocity();
    w.advance(0.5);
    EXPECT_NEAR(rb.velocity().y, v.y, 1e-3f) << "no more pull once switched off";
}

// Until a body or collider joins it the world is empty: it answers queries with nothing, keeps
// the gravity it is given, and the first body falls by that gravity from where it starts.
TEST_F(BodyTest, AWorldThatStoodEmptyAnswersQueriesAndKeepsItsGravityForTheFirstBody) {
    w.advance(0.5);
    EXPECT_FALSE(physics().raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_TRUE(physics().overlapSphere({0, 0, 0}, 100.f).empty());
    EXPECT_EQ(physics().bodiesInWorld(), 0u);
    EXPECT_EQ(physics().collidersInWorld(), 0u);
    EXPECT_EQ(physics().gravity(), Vec3(0, -9.81f, 0));
    physics().setGravity({0, -4.f, 0});
    w.advance(0.5);

    GameObject& ball = sphere("Ball", {0, 10, 0}, 0.5f);
    body(ball);
    const auto hit = physics().raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Ball");
    w.advance(1.0);
    EXPECT_EQ(physics().bodiesInWorld(), 1u);
    EXPECT_NEAR(10.f - ball.transform().position().y, 0.5f * 4.f, 0.15f);
}

TEST_F(BodyTest, VelocitySetAtCreationIsKeptAndReadBack) {
    GameObject& puck = sphere("Puck", {0, 0, 0}, 0.25f);
    Rigidbody& rb = body(puck, false);
    rb.setVelocity({3, 0, -1});
    // Read back before any step has run, so the value must not depend on the simulation having
    // started.
    EXPECT_EQ(rb.velocity(), Vec3(3, 0, -1));
    w.advance(1.0);
    EXPECT_NEAR(puck.transform().position().x, 3.f, 1e-3f);
    EXPECT_NEAR(puck.transform().position().z, -1.f, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 3.f, 1e-4f);
}

TEST_F(BodyTest, AnExplosionPushesBodiesInsideItsRadiusAwayForOneStepAndNothingBeyond) {
    const Vec3 centre(0, 0, 0);
    GameObject& mid = sphere("Mid", {0, 0, 3}, 0.5f);
    GameObject& far = sphere("Far", {-6, 0, 0}, 0.5f);
    Rigidbody& midRb = body(mid, false);
    Rigidbody& farRb = body(far, false);
    w.step();
    // Made now, like the pieces of a box broken by the same explosion.
    GameObject& near = sphere("Near", {1.5f, 0, 0}, 0.5f);
    Rigidbody& nearRb = body(near, false);
    // Near has not been through a step yet, while the other two have; the push must reach both
    // kinds.
    for (Rigidbody* rb : {&nearRb, &midRb, &farRb}) rb->addExplosionForce(100.f, centre, 5.f);
    w.step();
    // force x (1 - distance to the nearest point / radius) / mass x one step of 0.02 s
    EXPECT_NEAR(nearRb.velocity().x, 100.f * (1.f - 1.f / 5.f) * 0.02f, 1e-3f);
    EXPECT_NEAR(midRb.velocity().z, 100.f * (1.f - 2.5f / 5.f) * 0.02f, 1e-3f);
    EXPECT_NEAR(nearRb.velocity().y, 0.f, 1e-5f);
    EXPECT_EQ(farRb.velocity(), Vec3(0.f));
    EXPECT_EQ(far.transform().position(), Vec3(-6, 0, 0));
    const Vec3 after = nearRb.velocity();
    w.step(5);
    EXPECT_NEAR(glm::distance(nearRb.velocity(), after), 0.f, 1e-5f) << "a force for one step only";
}

TEST_F(BodyTest, TheUpwardsModifierLiftsWhatTheExplosionThrows) {
    GameObject& crate = sphere("Crate", {2, 0, 0}, 0.5f);
    Rigidbody& rb = body(crate, false);
    rb.addExplosionForce(100.f, {0, 0, 0}, 5.f, 1.f);
    w.step();
    EXPECT_GT(rb.velocity().x, 0.f);
    // The modifier of 1 lowers the point the push comes from to (0, -1, 0). From there the crate
    // lies 2 across and 1 up, hence the ratio 0.5.
    EXPECT_NEAR(rb.velocity().y / rb.velocity().x, 0.5f, 1e-3f) << "pushed from one unit below";
}

TEST_F(BodyTest, DestroyingTheRigidbodyLeavesTheObjectWhereItIs) {
    GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate);
    w.advance(0.4);
    // The component is gone from here on, so rb must not be used again; the object itself lives
    // on.
    w.rt().destroy(rb);
    w.step();
    const Vec3 stopped = crate.transform().position();
    EXPECT_LT(stopped.y, 5.f);
    w.advance(1.0);
    EXPECT_EQ(crate.transform().position(), stopped);
    // Its collider stays, now static: a ball dropped on it comes to rest on top.
    GameObject& ball = sphere("Ball", stopped + Vec3(0, 2, 0), 0.25f);
    body(ball);
    w.advance(2.0);
    // Half the crate's height, 0.5, plus the ball's radius, 0.25, puts the ball 0.75 above the
    // crate's middle.
    EXPECT_NEAR(ball.transform().position().y, stopped.y + 0.75f, 0.03f);
}

// Bodies that have all but stopped sleep within a second, the ones they touch with them, where
// Bullet alone waits 2 s; a newcomer landing on them wakes them and they sleep again as soon.
// A body still on its way keeps going.
TEST_F(BodyTest, BodiesThatHaveStoppedSleepSoonWithWhatTheyTouch) {
    floor();
    GameObject& under = box("Under", {0.f, 0.05f, 0.f}, {0.3f, 0.1f, 0.3f});
    GameObject& over = box("Over", {0.f, 0.5f, 0.f}, {0.2f, 0.1f, 0.2f});
    Rigidbody& a = body(under);
    Rigidbody& b = body(over);
    GameObject& drifter = sphere("Drifter", {5.f, 3.f, 0.f}, 0.2f);
    Rigidbody& d = body(drifter, false);
    d.setVelocity({0.3f, 0.f, 0.f});
    w.advance(1.4);  // the top box lands after 0.3 s
    EXPECT_TRUE(a.isSleeping());
    EXPECT_TRUE(b.isSleeping());
    EXPECT_NEAR(over.transform().position().y, 0.15f, 0.01f) << "it lies on the other";
    EXPECT_FALSE(d.isSleeping()) << "a body still moving is left awake";
    EXPECT_NEAR(d.velocity().x, 0.3f, 1e-3f);

    GameObject& third = box("Third", {0.f, 0.6f, 0.f}, {0.1f, 0.1f, 0.1f});
    Rigidbody& c = body(third);
    // Third drops 0.35 m, which takes about 0.27 s, so this stops just after it lands and before
    // the pile can settle again.
    w.advance(0.3);
    EXPECT_FALSE(a.isSleeping() && b.isSleeping()) << "the newcomer woke the pile";
    w.advance(1.2);
    EXPECT_TRUE(a.isSleeping());
    EXPECT_TRUE(b.isSleeping());
    EXPECT_TRUE(c.isSleeping());
    // The stack adds up to 0.1 + 0.1 + half of 0.1, which is 0.25.
    EXPECT_NEAR(third.transform().position().y, 0.25f, 0.01f);
}

// A slab lying still on the floor with a ball rolling across it: one island, and not still.
TEST_F(BodyTest, AnIslandSleepsOnlyWhenEveryBodyInItHasStopped) {
    floor();
    GameObject& slab = box("Slab", {0.f, 0.1f, 0.f}, {4.f, 0.2f, 4.f});
    Rigidbody& a = body(slab);
    a.setMass(50.f);
    GameObject& ball = sphere("Ball", {-1.5f, 0.4f, 0.f}, 0.2f);
    Rigidbody& b = body(ball);
    w.step(10);  // both settle where they lie
    b.setVelocity({0.6f, 0.f, 0.f});
    b.setAngularVelocity({0.f, 0.f, -3.f});      // rolling, not sliding
    for (int frame = 0; frame < 100; ++frame) {  // 2 s, four times the time to fall asleep
        w.step();
        if (glm::length(b.velocity()) > 0.2f) {
            EXPECT_FALSE(a.isSleeping()) << "the slab slept under a rolling ball, frame " << frame;
        }
    }
    EXPECT_GT(glm::length(b.velocity()), 0.2f) << "the ball must still roll";
    EXPECT_LT(std::abs(ball.transform().position().x), 1.9f) << "on the slab";
}

// However fast it goes, a body does not pass through a wall as thick as itself.
TEST_F(BodyTest, AFastBodyStopsAtAWallAsThickAsItself) {
    const struct {
        const char* shape;
        // At 60 units a second a body covers 1.2 in one step, twelve times the wall's thickness,
        // so checking for overlap only at the end of each step would miss the wall.
        float speed;
    } cases[] = {{"box", 6.f}, {"box", 60.f}, {"ball", 12.f}, {"ball", 100.f}, {"rod", 30.f}};
    float x = -20.f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " at " + std::to_string(c.speed));
        box("Wall", {x, 0.f, 3.f}, {2.f, 2.f, 0.1f});  // 0.1 thick, its far face at z = 3.05
        GameObject* thrown = nullptr;
        if (std::string(c.shape) == "box") {
            thrown = &box("Thrown", {x, 0.f, 0.f}, {0.1f, 0.1f, 0.1f});
        } else if (std::string(c.shape) == "ball") {
            thrown = &sphere("Thrown", {x, 0.f, 0.f}, 0.05f);
        } else {
            thrown = &at("Thrown", {x, 0.f, 0.f});
            auto& rod = thrown->addComponent<CapsuleCollider>();
            rod.setRadius(0.05f);
            rod.setHeight(0.6f);
            rod.setDirection(CapsuleDirection::X);
        }
        Rigidbody& rb = body(*thrown, false);
        rb.setVelocity({0.f, 0.f, c.speed});
        float farthest = 0.f;
        // These 25 steps last 0.5 s, in which even the slowest body covers 3 units, enough to
        // reach the near face at z = 2.95.
        for (int i = 0; i < 25; ++i) {
            w.step();
            // The maximum is kept because a body may bounce back, and its last position alone
            // would not show how far it got.
            farthest = std::max(farthest, thrown->transform().position().z);
        }
        EXPECT_LT(farthest, 3.f) << "it passed through";
        x += 8.f;
    }
}

TEST_F(BodyTest, ABoxAsleepOnAPlatformFallsWhenThePlatformGoes) {
    GameObject& platform = box("Platform", {0, -0.5f, 0}, {4, 1, 4});
    GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate);
    w.advance(3.0);
    // If the crate were still awake, its fall would say nothing about waking, so the test stops
    // here.
    ASSERT_TRUE(rb.isSleeping());
    platform.setActive(false);
    w.advance(0.5);
    EXPECT_LT(crate.transform().position().y, -0.5f);
}

TEST_F(BodyTest, AKinematicBodyPushesDynamicOnesAndIsNotPushedBack) {
    floor();
    GameObject& crate = box("Crate", {2, 0.5f, 0}, {1, 1, 1});
    body(crate);
    GameObject& plough = box("Plough", {0, 0.5f, 0}, {0.5f, 1, 3});
    Rigidbody& rb = body(plough, false, true);
    drive(plough,
          [&rb](float dt) { rb.movePosition(rb.transform().position() + Vec3(2, 0, 0) * dt); });
    w.advance(2.0);
    EXPECT_NEAR(plough.transform().position().x, 4.f, 0.05f);
    // The plough's front face ends at 4.25 and the crate is 0.5 from middle to side, so a pushed
    // crate ends near 4.75 or beyond.
    EXPECT_GT(crate.transform().position().x, 4.5f);
}

TEST_F(BodyTest, DragSlowsABodyStepByStep) {
    GameObject& puck = sphere("Puck", {0, 0, 0}, 0.25f);
    Rigidbody& rb = body(puck, false);
    rb.setDrag(1.f);
    rb.setVelocity({10, 0, 0});
    w.advance(1.0);
    // Each step divides the velocity by 1 + drag x 0.02 = 1.02; after 50 steps 10 has dropped to
    // about 3.7.
    EXPECT_NEAR(rb.velocity().x, 10.f / std::pow(1.02f, 50.f), 0.02f);
}

TEST_F(BodyTest, BodiesCanBeAddedTurnedKinematicAndBackAtRunTime) {
    GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1});
    w.step(5);
    EXPECT_EQ(crate.transform().position().y, 10.f) << "a collider alone is static";
    Rigidbody& rb = crate.addComponent<Rigidbody>();
    w.advance(0.5);
    const float y = crate.transform().position().y;
    EXPECT_LT(y, 9.f);
    rb.setKinematic(true);
    w.advance(0.5);
    EXPECT_EQ(crate.transform().position().y, y) << "kinematic bodies stay where they are put";
    rb.setKinematic(false);
    w.advance(0.3);
    // Clearing the kinematic flag has to hand the crate back to gravity without the body being
    // added again.
    EXPECT_LT(crate.transform().position().y, y);
}

}  // namespace
