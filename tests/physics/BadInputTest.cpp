/*
 * Feeds zero sizes, negative masses and non-finite numbers to the physics code, first through a
 * scene checked by the content validator, then through live components. The live tests spoil a
 * value, run the world, count the matching log lines and check what the simulation did with the
 * object. A count of one after many steps shows that a message is not repeated on each step. Where
 * a test repairs the value afterwards, the object has to rejoin the simulation.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/content/Content.h"
#include "tests/physics/PhysicsScene.h"
#include "tests/support/ContentFolder.h"

using namespace engine;
using test::Strings;

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

struct BadInputTest : test::PhysicsScene {
    // Counts log entries, not occurrences: an entry that holds the text twice still adds one.
    int linesWith(const std::string& text) const {
        int n = 0;
        for (auto& l : w.logs()) n += l.text.find(text) != std::string::npos;
        return n;
    }
    bool found(Vec3 at) { return !physics().overlapSphere(at, 0.1f).empty(); }
};

TEST(PhysicsContent, TheValidatorReportsBadSizesAndMassesWithFileAndPlace) {
    test::ContentFolder folder("physics");
    folder.scene(R"([
      { "name": "Flat", "components": [ { "type": "BoxCollider", "size": [0, 1, 1] } ] },
      { "name": "Ball", "components": [ { "type": "SphereCollider", "radius": -1 } ] },
      { "name": "Pill", "components": [ { "type": "CapsuleCollider", "height": 0 } ] },
      { "name": "Ghost", "components": [ { "type": "BoxCollider" },
                                         { "type": "Rigidbody", "mass": -2 } ] },
      { "name": "Hero", "components": [ { "type": "CharacterMover", "radius": 0 } ] },
      { "name": "Fine", "components": [ { "type": "BoxCollider", "size": [1, 2, 3] },
                                        { "type": "Rigidbody", "mass": 5, "isKinematic": true } ] }
    ])");
    // The whole list is compared, so a message about Fine or a change of order fails too. Places
    // count from zero: Ghost's bad mass is in its second component, hence /objects/3/components/1.
    EXPECT_EQ(
        folder.problems(),
        (Strings{"scenes/s.json: /objects/0/components/0: size must be positive in every axis (got "
                 "[0, 1, 1])",
                 "scenes/s.json: /objects/1/components/0: radius must be greater than 0 (got -1)",
                 "scenes/s.json: /objects/2/components/0: height must be greater than 0 (got 0)",
                 "scenes/s.json: /objects/3/components/1: mass must be greater than 0 (got -2)",
                 "scenes/s.json: /objects/4/components/0: radius must be greater than 0 (got 0)"}));
}

TEST_F(BadInputTest, AColliderOfNoSizeIsLoggedOnceAndLeftOutUntilFixed) {
    GameObject& plate = box("Plate", {0, 0, 0}, {2, 0, 2});
    GameObject& ball = sphere("Ball", {0, 1, 0}, 0.25f);
    body(ball);
    w.advance(1.0);
    EXPECT_EQ(
        linesWith("BoxCollider on Plate: size must be positive in every axis (got [2, 0, 2]); "
                  "left out of the physics world"),
        1);
    // Free fall for 1 s covers about 4.9 m, from y = 1 to about -3.9; a plate that still collided
    // would hold the ball near y = 0.
    EXPECT_LT(ball.transform().position().y, -1.f) << "it fell through the plate";
    EXPECT_FALSE(found({0, 0, 0}));
    EXPECT_EQ(physics().collidersInWorld(), 1u) << "only the ball";
    plate.getComponent<BoxCollider>()->setSize({2, 0.2f, 2});
    // No step runs between the repair and this query, so the new size has to count at once.
    EXPECT_TRUE(found({0, 0, 0}));
    EXPECT_EQ(physics().collidersInWorld(), 2u);
    EXPECT_EQ(linesWith("Plate"), 1);
}

TEST_F(BadInputTest, ABodyWithNegativeMassIsLoggedOnceAndLeftOutWithItsColliders) {
    GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate);
    rb.setMass(-1.f);
    w.advance(1.0);
    EXPECT_EQ(linesWith("Rigidbody on Crate: mass must be greater than 0 (got -1); left out"), 1);
    EXPECT_EQ(crate.transform().position().y, 5.f);
    // Had the box stayed behind as a static collider, this probe at its centre would find it.
    EXPECT_FALSE(found({0, 5, 0}));
    EXPECT_EQ(physics().bodiesInWorld(), 0u);
    rb.setMass(2.f);
    w.advance(0.5);
    // Half a second of fall is about 1.2 m, from 5 to about 3.8.
    EXPECT_LT(crate.transform().position().y, 4.f);
}

TEST_F(BadInputTest, ANanInATransformIsLoggedOnceAndOnlyThatBodyIsLeftOut) {
    floor();
    GameObject& lost = box("Lost", {0, 3, 0}, {1, 1, 1});
    body(lost);
    GameObject& fine = box("Fine", {3, 3, 0}, {1, 1, 1});
    Rigidbody& fineRb = body(fine);
    GameObject& post = box("Post", {-3, 0.5f, 0}, {1, 1, 1});
    // One step with good values comes first, so the NaN reaches objects that have already been
    // simulated.
    w.step();
    lost.transform().setPosition({kNan, 3, 0});
    post.transform().setPosition({-3, kNan, 0});
    w.advance(2.0);
    EXPECT_EQ(linesWith("Rigidbody on Lost: its transform holds a value that is not finite"), 1);
    EXPECT_EQ(linesWith("BoxCollider on Post: its transform holds a value that is not finite"), 1);
    EXPECT_NEAR(fine.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(isFinite(fineRb.velocity()));
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 100.f).size(), 2u) << "the floor and Fine";
    // The ray runs down x = 0, where Lost was placed, so a box left behind there would be hit
    // before the floor.
    const auto hit = physics().raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Floor");

    lost.transform().setPosition({0, 3, 0});
    w.advance(2.0);
    EXPECT_NEAR(lost.transform().position().y, 0.5f, 0.02f) << "back in once it is finite";
}

TEST_F(BadInputTest, NonFiniteVelocitiesAndForcesAreIgnoredAndLoggedOnce) {
    GameObject& puck = sphere("Puck", {0, 0, 0}, 0.25f);
    Rigidbody& rb = body(puck, false);
    rb.setVelocity({1, 0, 0});
    for (int i = 0; i < 3; ++i) {
        rb.setVelocity({kNan, 0, 0});
        rb.addForce({0, std::numeric_limits<float>::infinity(), 0});
        rb.addExplosionForce(kNan, {0, 0, 0}, 5.f);
        w.step();
    }
    // With no gravity and the bad calls ignored, the velocity set before the loop is still in
    // force.
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);
    EXPECT_TRUE(isFinite(puck.transform().position()));
    EXPECT_EQ(linesWith("velocity must be finite"), 1);
}

}  // namespace
