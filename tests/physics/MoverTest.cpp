/*
 * Checks the character mover, which is driven by direct calls to its move method rather than by
 * forces. Each call takes a displacement, changes the object's position before it returns and
 * reports what was touched as bit flags. Several tests therefore read positions without stepping
 * the world. The scenes put walls, floors, a kinematic door and a trigger in its way.
 */
#include "tests/physics/PhysicsScene.h"

using namespace engine;

namespace {

struct MoverTest : test::PhysicsScene {
    /// A character whose feet are at its object's position.
    CharacterMover& hero(Vec3 at) {
        GameObject& o = this->at("Hero", at);
        auto& m = o.addComponent<CharacterMover>();
        // The mover is 2 high by default, so raising its centre by 1 puts its lower end at the
        // object's origin.
        m.setCenter({0, 1, 0});
        return m;
    }
};

TEST_F(MoverTest, AMoverSlidesAlongAWallAndCannotPassIt) {
    floor();
    box("Wall", {0, 1, 2}, {20, 2, 0.5f});  // its near face at z = 1.75
    CharacterMover& m = hero({0, 0, 0});
    std::uint8_t touched = 0;
    for (int i = 0; i < 100; ++i) {
        // Flags are gathered over all calls, since a single move need not touch the wall. The
        // downward part keeps the character pressed to the floor.
        touched |= m.move(Vec3(0.5f, -0.2f, 1.f) * 0.05f);
        w.step();
    }
    const Vec3 p = m.transform().position();
    EXPECT_LE(p.z, 1.75f - m.radius() + 1e-3f) << "stopped at the wall";
    EXPECT_GT(p.z, 1.75f - m.radius() - 0.05f) << "and right against it";
    // Unhindered, the moves add up to 2.5 along x and 5 along z; the wall may cut only the z part.
    EXPECT_NEAR(p.x, 100 * 0.5f * 0.05f, 0.05f) << "sliding kept the move along the wall";
    EXPECT_NEAR(p.y, 0.f, 0.05f) << "standing on the floor";
    EXPECT_TRUE(touched & kCollidedSides);
    EXPECT_TRUE(m.isGrounded());
}

TEST_F(MoverTest, AMoverStandsOnTheFloorAndKnowsWhenItIsGrounded) {
    floor();
    CharacterMover& m = hero({0, 1, 0});
    EXPECT_FLOAT_EQ(m.height(), 2.f);
    EXPECT_FALSE(m.move({0, 0, 0.1f}) & kCollidedBelow);
    EXPECT_FALSE(m.isGrounded()) << "a metre up in the air";
    // The move asks for 3 down with 1 available, so the floor has to cut it short.
    EXPECT_TRUE(m.move({0, -3, 0}) & kCollidedBelow);
    EXPECT_NEAR(m.transform().position().y, 0.f, 0.05f);
    EXPECT_TRUE(m.isGrounded());
    m.move({1, 0, 0});
    EXPECT_TRUE(m.isGrounded()) << "a level walk keeps it on the ground";
    EXPECT_NEAR(m.transform().position().x, 1.f, 1e-4f);
}

TEST_F(MoverTest, KinematicBodiesBlockAMoverButTriggersAndItselfDoNot) {
    floor();
    GameObject& door = box("Door", {0, 1, 3}, {4, 2, 0.5f});
    body(door, false, true);
    box("Zone", {0, 1, 1.5f}, {4, 2, 1}, true);
    CharacterMover& m = hero({0, 0, 0});
    for (int i = 0; i < 40; ++i) m.move({0, 0, 0.1f});
    // The moves ask for 4 in total. The trigger fills z = 1 to 2 and must let the character
    // through to the door's near face at 2.75.
    EXPECT_NEAR(m.transform().position().z, 2.75f - m.radius(), 0.05f);
}

TEST_F(MoverTest, MoversCanBeAddedAndRemovedAtRunTime) {
    floor();
    box("Wall", {0, 1, 2}, {20, 2, 0.5f});
    GameObject& npc = at("Npc", {0, 0, 0});
    w.step();
    auto* m = &npc.addComponent<CharacterMover>();
    m->setCenter({0, 1, 0});
    m->move({0, 0, 5});
    EXPECT_LT(npc.transform().position().z, 1.3f);
    w.rt().destroy(*m);
    w.step();
    const Vec3 left = npc.transform().position();
    w.step(5);
    EXPECT_EQ(npc.transform().position(), left) << "removing the mover leaves the character";
    // The probe sits at the middle of the removed mover's shape, so a leftover collider would show
    // up here.
    EXPECT_TRUE(physics().overlapSphere(left + Vec3(0, 1, 0), 0.1f).empty());
    m = &npc.addComponent<CharacterMover>();
    m->setCenter({0, 1, 0});
    m->move({3, 0, 0});
    EXPECT_NEAR(npc.transform().position().x, 3.f, 1e-3f);
    // Exactly one hit: the new mover's own shape, found at its new place.
    EXPECT_EQ(physics().overlapSphere(npc.transform().position() + Vec3(0, 1, 0), 0.1f).size(), 1u);
}

TEST_F(MoverTest, AnInactiveMoverDoesNotMove) {
    CharacterMover& m = hero({0, 0, 0});
    m.setEnabled(false);
    EXPECT_EQ(m.move({1, 0, 0}), kCollidedNone);
    EXPECT_EQ(m.transform().position(), Vec3(0.f));
}

}  // namespace
