// The plain Bullet world the physics bench measures against: fed from the game's world, it holds
// the same bodies, joints and awake set, and a step of it from a feed ends where ours does.
#include "bench/PlainBullet.h"

#include <gtest/gtest.h>

#include <LinearMath/btQuickprof.h>

#include <cstring>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/Simulation.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct PlainBulletTest : ::testing::Test {
    test::World w{test::World::contentDir()};
    // The same 0.02 s that the feeds and the copy's own steps are given below, so both worlds
    // advance by equal time.
    PlainBulletTest() { w.dt = 0.02; }

    const btDiscreteDynamicsWorld& ours() {
        return w.rt().service<PhysicsWorld>()->simulation().bulletWorld();
    }
    GameObject& box(const std::string& name, Vec3 at, Vec3 size) {
        GameObject& o = w.create(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    Rigidbody& crate(Vec3 at) { return box("Crate", at, Vec3(1.f)).addComponent<Rigidbody>(); }
    // Throws on a missing prefab because gtest's ASSERT_ macros return void and can't be used in a
    // function that returns a reference.
    Ragdoll& ragdoll(Vec3 at) {
        GameObject* tpl = content().prefab("prefabs/ragdoll_enemy");
        if (!tpl) throw std::runtime_error("no ragdoll prefab");
        return *w.rt().instantiate(*tpl, at, {1.f, 0.f, 0.f, 0.f}).getComponent<Ragdoll>();
    }

    // The source's objects and joints each have their copy, alike in kind, group, mass and
    // sleep, and the copy holds nothing more.
    void expectMirrored(const bench::PlainBullet& plain, const std::string& when, bool someAwake) {
        SCOPED_TRACE(when);
        const btDiscreteDynamicsWorld& src = ours();
        const btDiscreteDynamicsWorld& dst = plain.world();
        // With a copy found for each source object below, equal totals rule out leftovers from an
        // earlier feed. A failed ASSERT_ leaves only this helper; the calling test goes on to its
        // next feed.
        ASSERT_EQ(dst.getNumCollisionObjects(), src.getNumCollisionObjects());
        ASSERT_EQ(dst.getNumConstraints(), src.getNumConstraints());
        int awake = 0;
        for (int i = 0; i < src.getNumCollisionObjects(); ++i) {
            const btCollisionObject* s = src.getCollisionObjectArray()[i];
            // Paired through the source object's address, not its index, so the copy is free to
            // hold its objects in another order.
            const btCollisionObject* d = plain.mirrorOf(s);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->getActivationState(), s->getActivationState());
            EXPECT_EQ(d->getCollisionFlags(), s->getCollisionFlags());
            EXPECT_EQ(d->getBroadphaseHandle()->m_collisionFilterGroup,
                      s->getBroadphaseHandle()->m_collisionFilterGroup);
            EXPECT_EQ(d->getBroadphaseHandle()->m_collisionFilterMask,
                      s->getBroadphaseHandle()->m_collisionFilterMask);
            // Compared without a tolerance: a feed has to carry the position over unchanged.
            EXPECT_EQ(d->getWorldTransform().getOrigin(), s->getWorldTransform().getOrigin());
            EXPECT_EQ(d->getCollisionShape()->getShapeType(),
                      s->getCollisionShape()->getShapeType());
            const btRigidBody* sb = btRigidBody::upcast(s);
            const btRigidBody* db = btRigidBody::upcast(d);
            // upcast gives null for a collision object that is not a rigid body, so this checks
            // that both are of the same kind before either mass is read.
            ASSERT_EQ(db != nullptr, sb != nullptr);
            if (sb) {
                EXPECT_EQ(db->getInvMass(), sb->getInvMass());
            }
            // Counts the source's bodies alone, which is enough as the activation states were
            // found equal above. Kinematic bodies are left out, so the lift can't make a world at
            // rest look awake.
            if (sb && sb->isActive() && !sb->isStaticOrKinematicObject()) ++awake;
        }
        EXPECT_EQ(awake > 0, someAwake);
        for (int i = 0; i < src.getNumConstraints(); ++i) {
            const btTypedConstraint* s = src.getConstraint(i);
            bool found = false;
            for (int j = 0; j < dst.getNumConstraints(); ++j) {
                const btTypedConstraint* d = dst.getConstraint(j);
                // A joint is recognised by its two bodies, with A and B in the same order; a copy
                // with its ends swapped would not count as found.
                if (&d->getRigidBodyA() != plain.mirrorOf(&s->getRigidBodyA()) ||
                    &d->getRigidBodyB() != plain.mirrorOf(&s->getRigidBodyB()))
                    continue;
                found = true;
                EXPECT_EQ(d->getConstraintType(), s->getConstraintType());
                // Whether linked bodies may collide is chosen when the joint is added to the world
                // and is kept with the bodies, so it is asked of them and not of the joint.
                EXPECT_EQ(d->getRigidBodyA().checkCollideWith(&d->getRigidBodyB()),
                          s->getRigidBodyA().checkCollideWith(&s->getRigidBodyB()));
            }
            EXPECT_TRUE(found) << "joint " << i << " has no copy between the same bodies";
        }
    }
};

TEST_F(PlainBulletTest, AfterEachFeedItHoldsTheSameBodiesJointsAndAwakeSet) {
    box("Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
    box("Zone", {5.f, 1.f, 0.f}, Vec3(2.f)).getComponent<BoxCollider>()->setTrigger(true);
    GameObject& lift = box("Lift", {-5.f, 1.f, 0.f}, Vec3(1.f));
    lift.addComponent<Rigidbody>().setKinematic(true);
    // Half its height above the floor's top at 0, so it starts out resting on it; the other crate
    // starts with its underside at 3.5.
    Rigidbody& resting = crate({3.f, 0.5f, 3.f});
    Rigidbody& falling = crate({-3.f, 4.f, 3.f});
    w.create("Sensor", &falling.gameObject()).addComponent<SphereCollider>().setTrigger(true);
    Ragdoll& body = ragdoll({0.f, 0.f, 0.f});
    bench::PlainBullet plain;

    w.step();
    // Put to sleep after the step and just before the feed, so that the copy has to take over a
    // sleeping body among moving ones.
    resting.sleep();
    plain.feed(ours(), 0.02f, false);
    expectMirrored(plain, "falling bodies awake, one crate asleep", true);

    w.step(10);
    plain.feed(ours(), 0.02f, false);
    plain.step(0.02f);  // the copy's own step changes nothing the next feed keeps
    plain.feed(ours(), 0.02f, false);
    expectMirrored(plain, "after the copy stepped on its own", true);

    // The next feed has to drop the copies of what is destroyed here and add one for the new
    // crate. Neither body nor falling may be used from here on; resting still is.
    w.rt().destroy(body.gameObject());
    w.rt().destroy(falling.gameObject());
    crate({1.f, 3.f, -2.f});
    w.step();
    plain.feed(ours(), 0.02f, false);
    expectMirrored(plain, "a ragdoll and a crate gone, a crate added", true);

    // Waits up to 8 s for the first crate, or not at all if it already sleeps, then 4 s more for
    // the crate dropped from a height of 3.
    for (int i = 0; i < 400 && !resting.isSleeping(); ++i) w.step();
    w.step(200);
    plain.feed(ours(), 0.02f, false);
    expectMirrored(plain, "everything come to rest", false);
}

// Feeds the plain world as Bullet's step begins inside ours, as the bench does.
bench::PlainBullet* gPlain = nullptr;
// Bullet's profile hooks are plain functions given at most a zone's name, so they reach the two
// worlds through globals.
const btDiscreteDynamicsWorld* gSource = nullptr;
int gDepth = 0;
void enterZone(const char* name) {
    // The depth is counted before gPlain is looked at. With the tests swapped, a zone entered
    // while gPlain is null would not be counted but its exit would, leaving the depth at -1 and
    // later steps unfed.
    if (gDepth++ != 0 || !gPlain) return;
    // Reached only for an outermost zone, so the feed sees our world before that step has moved
    // anything. Zones of other names feed nothing.
    if (std::strcmp(name, "internalSingleStepSimulation") == 0)
        gPlain->feed(*gSource, 0.02f, true);
    else if (std::strcmp(name, "stepWithNothingAwake") == 0)
        gPlain->feed(*gSource, 0.02f, false);
}
void leaveZone() {
    --gDepth;
}

// Bodies touching nothing: a copy's contacts start afresh, without the impulses ours carries over.
TEST_F(PlainBulletTest, AStepFedFromInsideOursEndsWhereOursDoes) {
    box("Floor", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
    Rigidbody& lift = box("Lift", {-5.f, 1.f, 0.f}, Vec3(1.f)).addComponent<Rigidbody>();
    lift.setKinematic(true);
    Rigidbody& falling = crate({3.f, 4.f, 0.f});
    w.step(5);
    bench::PlainBullet plain;
    gPlain = &plain;
    gSource = &ours();
    // The hooks are shared by the whole process, so those in place are kept to be put back after
    // the loop.
    btEnterProfileZoneFunc* enter = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* leave = btGetCurrentLeaveProfileZoneFunc();
    btSetCustomEnterProfileZoneFunc(&enterZone);
    btSetCustomLeaveProfileZoneFunc(&leaveZone);
    for (int i = 0; i < 5; ++i) {
        // 0.05 m in a 0.02 s step is 2.5 m/s, well above the 1 m/s the kinematic body must show
        // below.
        lift.movePosition({-5.f, 1.f + 0.05f * float(i + 1), 0.f});
        w.step();
        // The copy's own step enters the same profile zones. Left set, gPlain would have the hook
        // feed the copy again, now from our world after its step, and the comparison would be one
        // step off.
        gPlain = nullptr;
        plain.step(0.02f);
        gPlain = &plain;
        for (int k = 0; k < ours().getNumCollisionObjects(); ++k) {
            const auto* s = btRigidBody::upcast(ours().getCollisionObjectArray()[k]);
            if (!s) continue;
            const auto* d = btRigidBody::upcast(plain.mirrorOf(s));
            ASSERT_NE(d, nullptr);
            if (s->isKinematicObject()) {
                EXPECT_GT(s->getLinearVelocity().y(), 1.f);  // it travels
            }
            SCOPED_TRACE("step " + std::to_string(i) + ", body " + std::to_string(k));
            // Each pass compares a single step from a fresh feed, so differences don't add up. A
            // speed off by the 1e-3 allowed below shifts a body by only 2e-5 m in 0.02 s, within
            // this limit.
            EXPECT_LT(
                d->getWorldTransform().getOrigin().distance(s->getWorldTransform().getOrigin()),
                1e-4f);
            EXPECT_LT((d->getLinearVelocity() - s->getLinearVelocity()).length(), 1e-3f);
        }
    }
    btSetCustomEnterProfileZoneFunc(enter);
    btSetCustomLeaveProfileZoneFunc(leave);
    gPlain = nullptr;
    EXPECT_LT(falling.velocity().y, -1.f);  // the steps compared were of a body falling
}

}  // namespace
