/*
 * Checks which trigger entries the physics step reports, to whom and in what order, for fast
 * bullets, kinematic walkers, sleeping bodies and character movers. A test builds its objects,
 * hangs recorders on them with record(), sets something moving, runs steps and compares what was
 * heard. A recorder's others lists the names it was told of, while entries is shared by the scene
 * and keeps the order across recorders, written as listener<other. Recorders have to be attached
 * before the steps run, since they hear only what happens afterwards.
 */
#include "tests/physics/PhysicsScene.h"

using namespace engine;
using test::Strings;

namespace {

struct TriggerTest : test::PhysicsScene {
    /// Sends `bullet` along +Z at `speed`, without gravity.
    Rigidbody& fire(GameObject& bullet, float speed) {
        Rigidbody& rb = body(bullet, false);
        rb.setVelocity({0.f, 0.f, speed});
        return rb;
    }
};

// At 100 units/s the bullet moves 2 units a step: it is never inside a 0.2-unit gate at the
// end of a step, so only a sweep over the whole step sees the entry.
struct FastCase {
    // Printed for the case and used as the suffix of its test name, so it must be unique and hold
    // just letters, digits or underscores.
    const char* name;
    // A factory and not an object, because the parameters are made before there is a scene to hold
    // it.
    std::function<GameObject&(test::PhysicsScene&)> bullet;
    std::function<GameObject&(test::PhysicsScene&)> gate;
    // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }
};

// PhysicsScene is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class FastBodies : public test::PhysicsScene, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastBodies, EnterAThinTriggerOnceAndBothSidesAreTold) {
    GameObject& bullet = GetParam().bullet(*this);
    GameObject& gate = GetParam().gate(*this);
    auto& bulletLog = record(bullet);
    auto& gateLog = record(gate);
    body(bullet, false).setVelocity({0.f, 0.f, 100.f});
    // 10 steps carry the bullet 20 units, from about z = -5 to 15. The lists below must hold
    // exactly one name, so a second report of the same pass fails as surely as a missing one.
    w.step(10);
    EXPECT_GT(bullet.transform().position().z, 10.f) << "the bullet flew on through";
    EXPECT_EQ(gateLog.others, Strings{"Bullet"});
    EXPECT_EQ(bulletLog.others, Strings{"Gate"});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FastBodies,
    ::testing::Values(FastCase{"SphereThroughBoxTrigger",
                               [](test::PhysicsScene& s) -> GameObject& {
                                   // The steps end at z = -3, -1 and 1, so the gate from -0.1 to
                                   // 0.1 is jumped over.
                                   return s.sphere("Bullet", {0, 0, -5}, 0.05f);
                               },
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.box("Gate", {0, 0, 0}, {2, 2, 0.2f}, true);
                               }},
                      FastCase{"BoxThroughSphereTrigger",
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.box("Bullet", {0, 0.3f, -5.1f}, {0.1f, 0.1f, 0.1f});
                               },
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.sphere("Gate", {0, 0, 0}, 0.4f, true);
                               }},
                      FastCase{"CapsuleThroughTurnedBoxTrigger",
                               [](test::PhysicsScene& s) -> GameObject& {
                                   // The steps end at z = -1.3 and 0.7. At x = 0.5 the turned gate
                                   // lies about 0.29 off z = 0, so neither end position touches
                                   // it, even with the capsule's half length of 0.1.
                                   GameObject& o = s.at("Bullet", {0.5f, 0, -5.3f});
                                   auto& c = o.addComponent<CapsuleCollider>();
                                   c.setRadius(0.03f);
                                   c.setHeight(0.2f);
                                   c.setDirection(CapsuleDirection::Z);
                                   return o;
                               },
                               [](test::PhysicsScene& s) -> GameObject& {
                                   GameObject& g = s.box("Gate", {0, 0, 0}, {3, 3, 0.2f}, true);
                                   g.transform().setEulerAngles({0, 30, 0});
                                   return g;
                               }},
                      // Swept into and found inside at the end of the same step.
                      FastCase{"SphereEndingInsideAThickBoxTrigger",
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.sphere("Bullet", {0, 0, -5}, 0.05f);
                               },
                               [](test::PhysicsScene& s) -> GameObject& {
                                   // Reaches from z = -1.2 to 1.2. The step from -3 to -1 sweeps
                                   // through the face and stops inside, and the next one ends at
                                   // 1, still inside; all this must count as one entry.
                                   return s.box("Gate", {0, 0, 0}, {2, 2, 2.4f}, true);
                               }},
                      FastCase{"TriggerBulletThroughSolidPlate",
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.sphere("Bullet", {0, 0, -5}, 0.05f, true);
                               },
                               [](test::PhysicsScene& s) -> GameObject& {
                                   return s.box("Gate", {0, 0, 0}, {2, 2, 0.2f});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, EntriesOfOneStepComeInTheOrderTheBulletReachedThem) {
    // Made out of order; all three lie within the same step of the bullet.
    record(box("C", {0, 0, 0.6f}, {2, 2, 0.1f}, true));
    record(box("A", {0, 0, -0.6f}, {2, 2, 0.1f}, true));
    record(box("B", {0, 0, 0.f}, {2, 2, 0.1f}, true));
    GameObject& bullet = sphere("Bullet", {0, 0, -3.f}, 0.05f);
    record(bullet);
    // The bullet goes from -3 to -1 to 1, so its second step crosses the gates at -0.6, 0 and 0.6
    // in one go, and the order has to come from how far along the step each is met.
    fire(bullet, 100.f);
    w.step(4);
    // Within a pair the trigger is told before the bullet.
    EXPECT_EQ(entries,
              (Strings{"A<Bullet", "Bullet<A", "B<Bullet", "Bullet<B", "C<Bullet", "Bullet<C"}));
}

struct CallbackCase {
    const char* name;
    // Runs inside A's callback, before the bullet has been told of A.
    std::function<void(Runtime&, GameObject& bullet, GameObject& b)> inA;
    Strings expected;
    friend void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }
};

class CallbacksInOneStep : public test::PhysicsScene,
                           public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbacksInOneStep, AnObjectTurnedOffByACallbackHearsNothingLaterInTheStep) {
    GameObject& a = box("A", {0, 0, -0.6f}, {2, 2, 0.1f}, true);
    GameObject& b = box("B", {0, 0, 0.f}, {2, 2, 0.1f}, true);
    record(box("C", {0, 0, 0.6f}, {2, 2, 0.1f}, true));
    GameObject& bullet = sphere("Bullet", {0, 0, -3.f}, 0.05f);
    record(bullet);
    record(b);
    // The first entry of the step belongs to A, so what inA turns off must silence reports of the
    // same step that are still waiting.
    record(a).onEnter = [&](Collider&) { GetParam().inA(w.rt(), bullet, b); };
    body(bullet, false).setVelocity({0.f, 0.f, 100.f});
    w.step(4);
    EXPECT_EQ(entries, GetParam().expected);
}

// Switching off the bullet ends everything after A<Bullet, even the bullet's own report of A.
// Switching off B, in whichever way, removes both halves of its pair and leaves those of A and C
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallbacksInOneStep,
    ::testing::Values(
        CallbackCase{"BulletDeactivated",
                     [](Runtime&, GameObject& bullet, GameObject&) { bullet.setActive(false); },
                     {"A<Bullet"}},
        CallbackCase{"BulletDestroyed",
                     [](Runtime& rt, GameObject& bullet, GameObject&) { rt.destroy(bullet); },
                     {"A<Bullet"}},
        CallbackCase{"LaterTriggerDestroyed",
                     [](Runtime& rt, GameObject&, GameObject& b) { rt.destroy(b); },
                     {"A<Bullet", "Bullet<A", "C<Bullet", "Bullet<C"}},
        CallbackCase{"LaterTriggersColliderDestroyed",
                     [](Runtime& rt, GameObject&, GameObject& b) {
                         rt.destroy(*b.getComponent<Collider>());
                     },
                     {"A<Bullet", "Bullet<A", "C<Bullet", "Bullet<C"}},
        CallbackCase{"LaterTriggerDeactivated",
                     [](Runtime&, GameObject&, GameObject& b) { b.setActive(false); },
                     {"A<Bullet", "Bullet<A", "C<Bullet", "Bullet<C"}},
        CallbackCase{"LaterTriggerDisabled",
                     [](Runtime&, GameObject&, GameObject& b) {
                         b.getComponent<Collider>()->setEnabled(false);
                     },
                     {"A<Bullet", "Bullet<A", "C<Bullet", "Bullet<C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ADisabledComponentHearsNoEntryWhileTheOthersOnItsObjectDo) {
    GameObject& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    // Two recorders on one object: the disabled one is added first, so skipping it must not end
    // the round before the second is told.
    auto& muted = record(zone);
    muted.setEnabled(false);
    auto& zoneLog = record(zone);
    GameObject& ball = sphere("Ball", {0, 0, -5}, 0.5f);
    auto& ballMuted = record(ball);
    ballMuted.setEnabled(false);
    auto& ballLog = record(ball);
    fire(ball, 10.f);
    w.step(20);
    EXPECT_EQ(zoneLog.others, Strings{"Ball"});
    EXPECT_EQ(ballLog.others, Strings{"Zone"});
    EXPECT_TRUE(muted.others.empty());
    EXPECT_TRUE(ballMuted.others.empty());
}

TEST_F(TriggerTest, ABodyRestingInsideATriggerEntersOnceAndAgainAfterLeaving) {
    floor();
    GameObject& zone = box("Zone", {0, 1.5f, 0}, {4, 3, 4}, true);
    auto& zoneLog = record(zone);
    GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    body(crate);
    w.advance(4.0);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "the crate landed inside the zone";
    EXPECT_EQ(zoneLog.others, Strings{"Crate"});

    crate.transform().setPosition({10, 0.5f, 0});
    // The steps outside let the leaving be noticed; moved out and back without them, the crate
    // would be found where it was.
    w.step(3);
    crate.transform().setPosition({0, 0.5f, 0});
    w.step(3);
    EXPECT_EQ(zoneLog.others, (Strings{"Crate", "Crate"}));
}

TEST_F(TriggerTest, ACollidersEnabledAgainInsideATriggerEntersAgain) {
    GameObject& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = record(zone);
    GameObject& ball = sphere("Ball", {0, 0, 0}, 0.5f);
    body(ball, false);
    w.step(2);
    // The ball stays in place throughout. Its first overlap is one entry, and being off for two
    // steps and then on again makes a new one, once for the collider and once for the whole
    // object, which gives three.
    ball.getComponent<Collider>()->setEnabled(false);
    w.step(2);
    ball.getComponent<Collider>()->setEnabled(true);
    w.step(2);
    ball.setActive(false);
    w.step(2);
    ball.setActive(true);
    w.step(2);
    EXPECT_EQ(zoneLog.others, (Strings{"Ball", "Ball", "Ball"}));
}

TEST_F(TriggerTest, KinematicBodiesWalkingIntoStaticCollidersAreReported) {
    w.dt = 1.0 / 120.0;  // several moves a step
    // A solid walker into a static trigger, and a trigger walker into a static solid.
    auto& gateLog = record(box("Gate", {3, 0, 0}, {0.5f, 2, 2}, true));
    auto& wallLog = record(box("Wall", {3, 0, 5}, {0.5f, 2, 2}));
    GameObject& guard = box("Guard", {0, 0, 0}, {0.6f, 1.8f, 0.6f});
    GameObject& scout = box("Scout", {0, 0, 5}, {0.6f, 1.8f, 0.6f}, true);
    auto& guardLog = record(guard);
    auto& scoutLog = record(scout);
    for (GameObject* walker : {&guard, &scout}) {
        Rigidbody& rb = body(*walker, false, true);
        // Capturing rb by reference refers to the component itself, so the callback stays valid
        // after the loop pass ends.
        drive(*walker, [&rb](float dt) {
            rb.movePosition(rb.transform().position() + Vec3(1.5f, 0, 0) * dt);
        });
    }
    // 1.5 units/s for 3 s is 4.5 units. Contact starts at x = 2.45, where the walker's half width
    // of 0.3 meets the near face at 2.75.
    w.advance(3.0);
    EXPECT_GT(guard.transform().position().x, 3.f) << "kinematic bodies are not stopped by statics";
    EXPECT_EQ(gateLog.others, Strings{"Guard"});
    EXPECT_EQ(guardLog.others, Strings{"Gate"});
    EXPECT_EQ(wallLog.others, Strings{"Scout"});
    EXPECT_EQ(scoutLog.others, Strings{"Wall"});
}

TEST_F(TriggerTest, AKinematicBodyMovedByItsTransformIsReportedToo) {
    auto& gateLog = record(box("Gate", {2, 0, 0}, {0.5f, 2, 2}, true));
    GameObject& cart = box("Cart", {0, 0, 0}, {1, 1, 1});
    body(cart, false, true);
    drive(cart, [&cart](float dt) { cart.transform().translate(Vec3(1, 0, 0) * dt); });
    // The cart first touches the gate at x = 1.25, when its front reaches 1.75, and ends the 2 s
    // at about x = 2, still inside.
    w.advance(2.0);
    EXPECT_EQ(gateLog.others, Strings{"Cart"});
}

TEST_F(TriggerTest, AStaticTriggerMovedOntoASleepingBodyIsEntered) {
    floor();
    GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& rb = body(crate);
    auto& crateLog = record(crate);
    GameObject& zone = box("Zone", {6, 1, 0}, {2, 2, 2}, true);
    auto& zoneLog = record(zone);
    w.advance(4.0);
    // The zone starts to move after the crate has fallen asleep, so the entry cannot come from the
    // body's own motion.
    ASSERT_TRUE(rb.isSleeping());
    drive(zone, [&zone](float dt) { zone.transform().translate(Vec3(-2, 0, 0) * dt); });
    // At -2 units/s the zone comes from x = 6 to 0 and meets the crate at 1.5, after 2.25 s.
    w.advance(3.0);
    EXPECT_EQ(zoneLog.others, Strings{"Crate"});
    EXPECT_EQ(crateLog.others, Strings{"Zone"});
}

TEST_F(TriggerTest, ACharacterMoverWalkingIntoAStaticTriggerIsReported) {
    floor();
    auto& gateLog = record(box("Gate", {3, 1, 0}, {0.5f, 2, 2}, true));
    GameObject& hero = at("Hero", {0, 0, 0});
    // The hero is given neither a Rigidbody nor a separate collider, so the mover itself has to be
    // what enters.
    auto& mover = hero.addComponent<CharacterMover>();
    mover.setCenter({0, 1, 0});
    auto& heroLog = record(hero);
    drive(hero, [&mover](float dt) { mover.move(Vec3(2, -1, 0) * dt); });
    w.advance(3.0);
    EXPECT_GT(hero.transform().position().x, 4.f) << "triggers do not stop a mover";
    EXPECT_EQ(gateLog.others, Strings{"Hero"});
    EXPECT_EQ(heroLog.others, Strings{"Gate"});
}

TEST_F(TriggerTest, OnlyPairsWithABodyAndOnlyActiveCollidersTakePart) {
    auto& zoneLog = record(box("Zone", {0, 0, 0}, {4, 4, 4}, true));
    // A static collider moved into a static trigger: no body, no entry.
    GameObject& post = box("Post", {10, 0, 0}, {1, 1, 1});
    post.transform().setPosition({0, 0, 0});
    // Bodies that are off in one way or another.
    GameObject& sleeper = box("Sleeper", {0, 0, 0}, {1, 1, 1});
    body(sleeper, false);
    sleeper.setActive(false);
    GameObject& muted = box("Muted", {0, 0, 0}, {1, 1, 1});
    body(muted, false);
    muted.getComponent<Collider>()->setEnabled(false);
    GameObject& offZone = box("OffZone", {0, 0, 8}, {4, 4, 4}, true);
    auto& offLog = record(offZone);
    offZone.setActive(false);
    // Stands in OffZone, whose span of z = 6 to 10 is clear of Zone's -2 to 2, so it cannot add to
    // Zone's list.
    body(box("Visitor", {0, 0, 8}, {1, 1, 1}), false);
    w.step(5);
    EXPECT_TRUE(zoneLog.others.empty());
    EXPECT_TRUE(offLog.others.empty());
}

TEST_F(TriggerTest, EachColliderOfACompoundBodyEntersOnItsOwn) {
    GameObject& cart = at("Cart", {0, 0, 0});
    box("Front", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart);
    box("Back", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &cart);
    auto& frontLog = record(*w.rt().findPath("Cart/Front"));
    auto& gateLog = record(box("Gate", {3, 0, 0}, {0.2f, 2, 2}, true));
    body(cart, false).setVelocity({2, 0, 0});
    // The front child's leading face starts at 1.25 and needs 1.65 to reach the gate at 2.9, about
    // 0.83 s at 2 units/s. The back child's starts at -0.75 and needs 3.65, about 1.83 s, so it
    // arrives within the second advance.
    w.advance(1.0);  // the front reaches the gate, the back does not
    EXPECT_EQ(gateLog.others, Strings{"Front"});
    EXPECT_EQ(frontLog.others, Strings{"Gate"});
    w.advance(1.0);
    EXPECT_EQ(gateLog.others, (Strings{"Front", "Back"}));
    EXPECT_EQ(names(gateLog.colliders), (Strings{"Front", "Back"}))
        << "the collider told is the child's own, not the body's";
}

TEST_F(TriggerTest, ABulletSpawnedInsideATriggerEntersItAtTheStartOfItsFlight) {
    auto& gateLog = record(box("Gate", {0, 0, 0}, {2, 2, 0.5f}, true));
    GameObject& bullet = sphere("Bullet", {0, 0, 0}, 0.05f);
    // The first step already ends at z = 2, far outside the gate's 0.25, so the overlap at the
    // start of the sweep is what has to give the entry away.
    fire(bullet, 100.f);
    w.step(3);
    EXPECT_GT(bullet.transform().position().z, 3.f);
    EXPECT_EQ(gateLog.others, Strings{"Bullet"});
}

}  // namespace
