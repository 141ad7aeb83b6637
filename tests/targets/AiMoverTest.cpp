/*
 * Steps characters through small worlds, mostly ones driven by a CharacterMover, and checks
 * creation, resting, patrol, chase, attack and wandering. A character starts in a rest, and with
 * the default zero range the first step ends that rest and the second one acts; many step counts
 * below build on this. Thresholds are tested by cases on or next to the limit, often with
 * walkSpeed 0 so that the distance cannot drift. Results are read from the position, the walking
 * flag, the attack count and whether EndAttack is still pending. Worlds without a floor are
 * deliberate where falling does not matter or is the point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/targets/AiWorld.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using test::AiWorld;
using test::Parts;
using CC = AIWithCharacterController;

constexpr auto kMover = ::AIControllerType::CharacterController;
constexpr auto kAgent = ::AIControllerType::NavmeshAgent;

// ---- creation ---------------------------------------------------------------------------------

struct BackEndCase {
    const char* name;
    ::AIControllerType kind;
    // The back ends the character already carries when its AI is created.
    Parts parts;
    const char* error;  // "" when nothing is missing
    friend void PrintTo(const BackEndCase& c, std::ostream* os) { *os << c.name; }
};

class BackEnds : public ::testing::TestWithParam<BackEndCase> {};

// Looks at the character twice: right after creation, when an unwanted back end may still be
// attached but must be disabled, and after one step, when it must be gone.
TEST_P(BackEnds, OnlyTheChosenBackEndStaysAndAMissingOneIsAddedWithItsErrorLine) {
    const BackEndCase& c = GetParam();
    AiWorld w;
    CC& ai = w.character("Walker", {0, 0, 0}, c.kind, c.parts);
    engine::GameObject& o = ai.gameObject();
    const bool wantMover = c.kind == kMover;
    // The one not chosen is out of play at once, and gone at the end of the frame.
    if (auto* m = o.getComponent<engine::CharacterMover>(); m && !wantMover) {
        EXPECT_FALSE(m->enabled());
    }
    // Conditional because most cases have no second back end to switch off.
    if (auto* a = o.getComponent<engine::NavMeshAgent>(); a && wantMover) {
        EXPECT_FALSE(a->enabled());
    }
    w.step();
    // Counting instead of looking for one also catches a duplicate, such as a second mover added
    // beside one that was already there.
    EXPECT_EQ(o.getComponents<engine::CharacterMover>().size(), wantMover ? 1u : 0u);
    EXPECT_EQ(o.getComponents<engine::NavMeshAgent>().size(), wantMover ? 0u : 1u);
    std::vector<std::string> errors;
    for (auto& l : w.logs())
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    // Comparing whole lists demands exactly one error line, with nothing else logged as an error.
    if (*c.error)
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
    else
        EXPECT_TRUE(errors.empty());
}

// The expected log text says in Chinese that the AI has no such component attached and advises
// attaching it by hand. It is compared character by character, punctuation included.
INSTANTIATE_TEST_SUITE_P(
    Parts, BackEnds,
    ::testing::Values(BackEndCase{"MoverKept", kMover, Parts::Mover, ""},
                      BackEndCase{"AgentRemovedBesideAMover", kMover, Parts::Both, ""},
                      BackEndCase{"MoverAddedInPlaceOfAnAgent", kMover, Parts::Agent,
                                  "AI忘记挂载CharacterController组件!建议手动挂载"},
                      BackEndCase{"MoverAddedToABareCharacter", kMover, Parts::None,
                                  "AI忘记挂载CharacterController组件!建议手动挂载"},
                      BackEndCase{"AgentKept", kAgent, Parts::Agent, ""},
                      BackEndCase{"MoverRemovedBesideAnAgent", kAgent, Parts::Both, ""},
                      BackEndCase{"AgentAddedInPlaceOfAMover", kAgent, Parts::Mover,
                                  "AI忘记挂载NavMeshAgent组件!建议手动挂载"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AiCreation, AnAddedBackEndHasDefaultSettingsAndMovesTheCharacter) {
    AiWorld w;
    w.floor(30);
    w.buildMesh();
    auto& p = w.point("P", {5, 0, 0});
    CC& walker = w.character("Walker", {0, 0, 0}, kMover, Parts::None,
                             [&](CC& ai) { ai.patrolWayPoints = test::route({&p}); });
    CC& runner = w.character("Runner", {0, 0, 4}, kAgent, Parts::None);
    auto& m = *walker.gameObject().getComponent<engine::CharacterMover>();
    EXPECT_EQ(m.height(), 2.f);
    EXPECT_EQ(m.radius(), 0.5f);
    EXPECT_EQ(m.center(), Vec3(0.f));
    // This is the agent's own default and differs from the default walkSpeed of 3, so the AI does
    // not copy its speed to an added agent.
    EXPECT_EQ(runner.gameObject().getComponent<engine::NavMeshAgent>()->speed(), 3.5f);
    w.advance(1.0);
    // One step ends the rest and 59 steps of about 0.035 follow, which comes to roughly 2.1 units.
    EXPECT_GT(AiWorld::pos(walker).x, 1.5f) << "the added mover walks the patrol";
}

// ---- resting ----------------------------------------------------------------------------------

struct RestCase {
    const char* name;
    // Shortest and longest rest in seconds. Equal values fix the length.
    Vec2 range;
    int fewestSteps, mostSteps;  // steps until the rest is over, at 60 steps a second
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class Rests : public ::testing::TestWithParam<RestCase> {};

TEST_P(Rests, EveryCharacterBeginsRestingForALengthDrawnFromItsRange) {
    const RestCase& c = GetParam();
    AiWorld w;
    auto& p = w.point("P", {0, 0, 5});
    CC& ai = w.mover("Walker", {0, 0, 0}, [&](CC& ai) {
        ai.resetTimeRange = c.range;
        ai.patrolWayPoints = test::route({&p});
        // The creation step's rest must set "walk" false itself.
        ai.gameObject().getComponent<engine::Animator>()->parameters[0].flag = true;
    });
    // Read before any step, so the rest must have begun during creation.
    EXPECT_FALSE(AiWorld::walking(ai));
    int steps = 0;
    // The cap keeps a rest that never ends from hanging the test; the upper bound below then
    // fails.
    while (!AiWorld::walking(ai) && steps < 1000) {
        w.step();
        ++steps;
    }
    EXPECT_GE(steps, c.fewestSteps);
    EXPECT_LE(steps, c.mostSteps);
    // Exact equality works without a floor because a resting mover is not pushed down either.
    EXPECT_EQ(AiWorld::pos(ai), Vec3(0, 0, 0)) << "the step that ends a rest does not move";
    w.step();
    EXPECT_GT(AiWorld::pos(ai).z, 0.f) << "the next one walks";
}

// At 60 steps a second, 0.5 s is 30 steps and the range of 1 to 2 s is 60 to 120. The upper bounds
// allow one step more for rounding in the summed time.
INSTANTIATE_TEST_SUITE_P(Ranges, Rests,
                         ::testing::Values(RestCase{"ZeroLastsOneStep", {0, 0}, 1, 1},
                                           RestCase{"HalfASecond", {0.5f, 0.5f}, 30, 31},
                                           RestCase{"OneToTwoSeconds", {1, 2}, 60, 121}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- patrol -----------------------------------------------------------------------------------

TEST(AiPatrol, AMoverWalksItsWayPointsInALoopRestingAtEachFacingWhereItGoes) {
    AiWorld w;
    w.floor(40);
    auto& a = w.point("A", {4, 0, 0});
    auto& b = w.point("B", {4, 0, 4});
    auto& c = w.point("C", {0, 0, 4});
    CC& ai = w.mover("Walker", {0, 0, 0}, [&](CC& ai) {
        // A quarter of a second, about 15 steps, which is enough to see each rest and short enough
        // for several rounds.
        ai.resetTimeRange = {0.25f, 0.25f};
        ai.patrolWayPoints = test::route({&a, &b, &c});
    });
    std::vector<std::string> restedAt;
    // Expected ground distance per step, about 0.0354.
    const float stride = 3.f / std::sqrt(2.f) / 60.f;
    int walkingSteps = 0, strideMisses = 0;
    bool wasWalking = false;
    for (int i = 0; i < 60 * 16; ++i) {
        const Vec3 before = AiWorld::pos(ai);
        w.step();
        const Vec3 now = AiWorld::pos(ai);
        // Steps at the border of a rest may not move, so only those with walking before and after
        // are measured.
        if (wasWalking && AiWorld::walking(ai)) {
            ++walkingSteps;
            strideMisses +=
                std::abs(glm::length(AiWorld::flat(now - before)) - stride) > 0.02f * stride;
        }
        EXPECT_NEAR(now.y, 0.f, 0.05f) << "the downward push keeps it on the floor";
        // A rest has just begun. The way point within 0.3 is noted; a rest begun anywhere else
        // would add no name.
        if (wasWalking && !AiWorld::walking(ai)) {
            for (auto* p : {&a, &b, &c})
                if (engine::distance(now, p->transform().position()) < 0.3f)
                    restedAt.push_back(p->name());
        }
        wasWalking = AiWorld::walking(ai);
        // Half way along B to C it faces C.
        if (restedAt.size() == 2 && wasWalking && std::abs(now.x - 2.f) < 0.05f) {
            // From B to C it walks from x = 4 down to x = 0, so it should look along -X. The
            // window around x = 2 is 0.1 wide and a stride is 0.035, so at least two steps fall
            // into it.
            EXPECT_LT(ai.transform().forward().x, -0.99f);
        }
    }
    EXPECT_GE(restedAt.size(), 5u);
    // A leg with its rest takes about 2 s, so 16 s bring more than five visits and the extra ones
    // are cut. Were there fewer, this would pad with empty names and the comparison would fail.
    restedAt.resize(5);
    EXPECT_EQ(restedAt, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
    EXPECT_GT(walkingSteps, 100);
    // One step in twenty may be off, each by more than 2 percent of the stride.
    EXPECT_LE(strideMisses, walkingSteps / 20)
        << "walkSpeed / sqrt(2) along the floor, the other half pushed down";
}

struct ArrivalCase {
    const char* name;
    // Distance to the way point, fixed for the whole test.
    float distance;
    bool reached;
    friend void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
};

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, AWayPointIsReachedOnlyCloserThanPointThreeAndAOnePointRouteRestsAgainAndAgain) {
    const ArrivalCase& c = GetParam();
    AiWorld w;
    auto& p = w.point("P", {c.distance, 0, 0});
    CC& ai = w.mover("Walker", {0, 0, 0}, [&](CC& ai) {
        // It also takes away the downward push, which is a share of walkSpeed, so no floor is
        // needed.
        ai.walkSpeed = 0.f;  // the distance stays what it was set to
        ai.patrolWayPoints = test::route({&p});
    });
    std::string walks;
    for (int i = 0; i < 8; ++i) {
        w.step();
        walks += AiWorld::walking(ai) ? 'W' : '.';
    }
    // When reached, step 1 ends the first rest (W), step 2 arrives and rests (.), step 3 ends that
    // zero-length rest (W), and so on. When not reached, it keeps walking on the spot.
    EXPECT_EQ(walks, c.reached ? "W.W.W.W." : "WWWWWWWW");
}

// The comparison is strict: 0.3 itself is still too far.
INSTANTIATE_TEST_SUITE_P(Distances, Arrival,
                         ::testing::Values(ArrivalCase{"ExactlyPointThree", 0.3f, false},
                                           ArrivalCase{"JustInside", 0.2999f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiPatrol, AnEmptyRouteOrAWayPointThatIsGoneLeavesTheCharacterInPlace) {
    AiWorld w;
    auto& gone = w.point("Gone", {3, 0, 0});
    CC& empty = w.mover("Empty", {0, 0, 0});
    CC& lost =
        w.mover("Lost", {0, 0, 5}, [&](CC& ai) { ai.patrolWayPoints = test::route({&gone}); });
    // Destroyed after the route was set, so the character holds a reference that was valid at
    // first and then lost its object.
    w.rt().destroy(gone);
    w.advance(1.0);
    // Exact equality without a floor shows that a walking mover with no way point is not pushed
    // down either.
    EXPECT_EQ(AiWorld::pos(empty), Vec3(0, 0, 0));
    EXPECT_EQ(AiWorld::pos(lost), Vec3(0, 0, 5));
    // So the walking flag alone does not prove that a character moves.
    EXPECT_TRUE(AiWorld::walking(empty)) << "the rest still ends";
    EXPECT_EQ(w.errorCount(), 0);
}

// ---- chase and attack -------------------------------------------------------------------------

struct ChaseStartCase {
    const char* name;
    ::AIControllerType kind;
    float distance;
    bool enabled;
    bool chases;
    friend void PrintTo(const ChaseStartCase& c, std::ostream* os) { *os << c.name; }
};

class ChaseStart : public ::testing::TestWithParam<ChaseStartCase> {};

// Both back ends must obey the same limit. A mover shows the chase by turning, an agent by its
// destination and then by moving.
TEST_P(ChaseStart, TheChaseStartsOnlyStrictlyInsideChaseRadius) {
    const ChaseStartCase& c = GetParam();
    AiWorld w;
    w.floor(30);
    // Needed by the agent cases; the mover cases merely share the world.
    w.buildMesh();
    auto& target = w.point("Target", {c.distance, 0, 0});
    CC& ai = w.character("Hunter", {0, 0, 0}, c.kind,
                         c.kind == kMover ? Parts::Mover : Parts::Agent, [&](CC& ai) {
                             // Holds a mover at the tested distance. An agent still moves, as its
                             // speed is its own.
                             ai.walkSpeed = 0.f;
                             ai.enableChaseFunc = c.enabled;
                             ai.chaseTarget = target;
                         });
    // The first step ends the opening rest and leaves two in which a chase can show.
    w.step(3);
    if (c.kind == kMover) {
        // Steering turns it from +Z towards the target.
        EXPECT_EQ(ai.transform().forward().x > 0.5f, c.chases);
    } else {
        auto& agent = *ai.gameObject().getComponent<engine::NavMeshAgent>();
        EXPECT_EQ(engine::distance(agent.destination(), target.transform().position()) < 0.2f,
                  c.chases);
        // Without a chase the agent has no route and stays at x = 0; with one it gets past x = 1
        // within this second.
        w.advance(1.0);
        EXPECT_EQ(AiWorld::pos(ai).x > 1.f, c.chases);
    }
}

// The limit is the default chaseRadius of 8. The case at distance 2 shows that closeness alone is
// not enough while enableChaseFunc is off.
INSTANTIATE_TEST_SUITE_P(
    Distances, ChaseStart,
    ::testing::Values(ChaseStartCase{"MoverAtTheRadius", kMover, 8.f, true, false},
                      ChaseStartCase{"MoverJustInside", kMover, 7.99f, true, true},
                      ChaseStartCase{"MoverNearButChaseOff", kMover, 2.f, false, false},
                      ChaseStartCase{"AgentAtTheRadius", kAgent, 8.f, true, false},
                      ChaseStartCase{"AgentJustInside", kAgent, 7.99f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AttackCase {
    const char* name;
    float distance;
    bool attacks;
    friend void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }
};

class Attack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(Attack, AMoverAttacksOnlyStrictlyInsideAttackRadius) {
    const AttackCase& c = GetParam();
    AiWorld w;
    auto& target = w.point("Target", {c.distance, 0, 0});
    CC& ai = w.mover("Hunter", {0, 0, 0}, [&](CC& ai) {
        // Keeps the distance exact, because the attack test compares it with a strict limit.
        ai.walkSpeed = 0.f;
        ai.enableChaseFunc = true;
        ai.chaseTarget = target;
    });
    w.step(2);  // the rest, then the first chase step
    EXPECT_EQ(AiWorld::attacks(ai), c.attacks ? 1 : 0);
    // An attack leaves a delayed EndAttack behind, so the pending call appears together with the
    // count.
    EXPECT_EQ(ai.isInvoking("EndAttack"), c.attacks);
    // Attacking stops the walk in the same step; just outside the radius the mover goes on
    // chasing.
    EXPECT_EQ(AiWorld::walking(ai), !c.attacks);
}

INSTANTIATE_TEST_SUITE_P(Distances, Attack,
                         ::testing::Values(AttackCase{"AtTheRadius", 1.f, false},
                                           AttackCase{"JustInside", 0.99f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiChase, AnAttackHoldsTheMoverUntilItsRestTimerHasRunOut) {
    AiWorld w;
    auto& target = w.point("Target", {0.5f, 0, 0});
    CC& ai = w.mover("Hunter", {0, 0, 0}, [&](CC& ai) {
        ai.walkSpeed = 0.f;
        ai.enableChaseFunc = true;
        ai.chaseTarget = target;
    });
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        w.step();
        // Two characters per step: the attack count so far, then W for walking or a dot for held.
        seen += std::to_string(AiWorld::attacks(ai)) + (AiWorld::walking(ai) ? "W" : ".");
    }
    // The rest left over from the start has run out, so each hold lasts one step.
    EXPECT_EQ(seen, "0W1.1W2.2W3.");
}

struct GiveUpCase {
    const char* name;
    float above;  // the target hangs this far straight above the falling mover
    bool givesUp;
    friend void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.name; }
};

class GiveUp : public ::testing::TestWithParam<GiveUpCase> {};

// The distance is checked twice in one step: before the move to start the chase, and after it to
// give up. The target is straight above, so the move can only increase the distance.
TEST_P(GiveUp, AMoverGivesUpOnlyWhenItsMoveTookItBeyondChaseRadius) {
    const GiveUpCase& c = GetParam();
    AiWorld w;
    // Nothing below: the steering step's downward half takes it 3/60 further away.
    auto& target = w.point("Target", {0, 10.f + c.above, 0});
    CC& ai = w.mover("Hunter", {0, 10, 0}, [&](CC& ai) {
        ai.enableChaseFunc = true;
        ai.chaseTarget = target;
    });
    // The first step ends the rest, the second is the chase step under test.
    w.step(2);
    EXPECT_LT(AiWorld::pos(ai).y, 10.f);
    EXPECT_EQ(AiWorld::walking(ai), !c.givesUp);
    // An attack would also stop the walking, so this shows that giving up was the cause.
    EXPECT_EQ(AiWorld::attacks(ai), 0);
}

// The fall adds 0.05: 7.97 becomes 8.02, beyond the radius of 8, while 7.9 becomes 7.95 and stays
// inside.
INSTANTIATE_TEST_SUITE_P(Heights, GiveUp,
                         ::testing::Values(GiveUpCase{"EndsBeyond", 7.97f, true},
                                           GiveUpCase{"EndsInside", 7.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The delayed EndAttack is not tied to the hold it was scheduled for. It clears whatever rest is
// running when it fires, and this test pins that down.
TEST(AiChase, APendingEndAttackEndsARestThatBeganAfterTheAttack) {
    AiWorld w;
    auto& target = w.point("Target", {0.5f, 0, 0});
    // Only 0.1 from the start, so inside the arrival distance of 0.3: the first patrol step
    // arrives at once.
    auto& here = w.point("Here", {-0.1f, 0, 0});
    auto& far = w.point("Far", {-5, 0, 0});
    CC& ai = w.mover("Hunter", {0, 0, 0}, [&](CC& ai) {
        ai.enableChaseFunc = true;
        ai.chaseTarget = target;
        ai.patrolWayPoints = test::route({&here, &far});
    });
    w.step(2);
    ASSERT_EQ(AiWorld::attacks(ai), 1);
    // From now on it patrols, and a rest at a way point lasts 5 s.
    ai.enableChaseFunc = false;
    // Changed after the attack, so that the current hold still runs on the old timer of length
    // zero and only the next rest takes 5 s.
    ai.resetTimeRange = {5, 5};
    w.step();
    ASSERT_TRUE(AiWorld::walking(ai)) << "the hold ended with the old rest timer";
    w.step();
    ASSERT_FALSE(AiWorld::walking(ai)) << "arrived at Here: a 5 s rest";
    const Vec3 restingAt = AiWorld::pos(ai);
    // Two steps have passed since the attack; these 54 make 56, or 0.93 s, just short of the delay
    // of about 1 s.
    w.advance(0.9);
    EXPECT_EQ(AiWorld::pos(ai), restingAt);
    EXPECT_TRUE(ai.isInvoking("EndAttack"));
    // Now 68 steps, or 1.13 s, so EndAttack has fired and left a few steps for walking, while the
    // 5 s rest would still have almost 4 s to go.
    w.advance(0.2);
    EXPECT_FALSE(ai.isInvoking("EndAttack"));
    EXPECT_LT(AiWorld::pos(ai).x, restingAt.x - 0.05f) << "the rest was cut short: off to Far";
    // The character moves while the flag still says it stands, so code that reads the flag must
    // not take it for the resting state.
    EXPECT_FALSE(AiWorld::walking(ai)) << "EndAttack only clears the resting flag";
}

// ---- wander -----------------------------------------------------------------------------------

struct WanderCase {
    const char* name;
    float wanderRandom;
    bool restsAfterEveryLeg;
    friend void PrintTo(const WanderCase& c, std::ostream* os) { *os << c.name; }
};

class WanderLegs : public ::testing::TestWithParam<WanderCase> {};

// Watches three seconds of wandering and derives runs, rests and turns from the flag and from the
// movement of each step.
TEST_P(WanderLegs, WanderRandomDecidesWhetherALegIsFollowedByALegOrARest) {
    const WanderCase& c = GetParam();
    AiWorld w;
    CC& ai = w.mover("Roamer", {0, 0, 0}, [&](CC& ai) {
        ai.AIBehaviourType = ::AIBehaviourType::WANDER;
        ai.wanderRandom = c.wanderRandom;
        ai.resetTimeRange = {0.1f, 0.1f};
        // A leg of about 18 steps against a rest of about 6.
        ai.wanderTimeRange = {0.3f, 0.3f};
    });
    int walkingRuns = 0, longestRun = 0, run = 0, turns = 0, rests = 0;
    Vec3 lastStep(0.f);
    bool wasWalking = false;
    for (int i = 0; i < 60 * 3; ++i) {
        const Vec3 before = AiWorld::pos(ai);
        w.step();
        const Vec3 step = AiWorld::pos(ai) - before;
        const bool walking = AiWorld::walking(ai);
        // Length of the current unbroken walk in steps, back to zero at any rest.
        run = walking ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
        walkingRuns += walking && !wasWalking;
        rests += wasWalking && !walking;
        // Steps without movement have no direction and are left out, so lastStep stays the last
        // real one.
        if (glm::length(step) > 0.f) {
            // A patrolling mover covers about 0.035 along the floor per step; a wandering one gets
            // the full 0.05, since no half goes downward.
            EXPECT_NEAR(glm::length(step), 3.f / 60.f, 1e-4f) << "walkSpeed, level";
            EXPECT_EQ(step.y, 0.f);
            // A dot product below 0.9999 means a change of more than about 0.8 degrees, which
            // keeps rounding from counting as a turn.
            if (glm::length(lastStep) > 0.f &&
                glm::dot(glm::normalize(step), glm::normalize(lastStep)) < 0.9999f)
                ++turns;
            lastStep = step;
        }
        wasWalking = walking;
    }
    if (c.restsAfterEveryLeg) {
        EXPECT_EQ(longestRun, 1) << "each leg ends at once in a rest";
        // A round of rest and one-step leg takes about 7 steps, so 180 steps hold well over ten.
        EXPECT_GE(rests, 10);
        EXPECT_EQ(AiWorld::pos(ai), Vec3(0.f)) << "and a leg never got a direction";
    } else {
        EXPECT_EQ(walkingRuns, 1) << "after the first rest it never rests again";
        // Three seconds hold about ten legs. Asking for five leaves room for a draw that happens
        // to point almost the same way.
        EXPECT_GE(turns, 5) << "each leg takes a new direction";
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, WanderLegs,
                         ::testing::Values(WanderCase{"Never", 0.f, true},
                                           WanderCase{"Always", 1.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiWander, AWanderingMoverTurnsAtMostRotationSpeedDegreesASecond) {
    AiWorld w;
    CC& ai = w.mover("Roamer", {0, 0, 0}, [&](CC& ai) {
        ai.AIBehaviourType = ::AIBehaviourType::WANDER;
        ai.wanderRandom = 1.f;
        ai.rotationSpeed = 90.f;
        // One leg outlasts the three seconds, so the heading does not change while the character
        // turns towards it.
        ai.wanderTimeRange = {10, 10};
    });
    float widest = 0.f;
    Vec3 before = AiWorld::pos(ai);
    Vec3 heading(0.f);
    for (int i = 0; i < 60 * 3; ++i) {
        // Taken before the step, so that angleBetween gives the turn of this one step.
        const engine::Quat r = ai.transform().rotation();
        before = AiWorld::pos(ai);
        w.step();
        widest = std::max(widest, engine::angleBetween(r, ai.transform().rotation()));
        heading = AiWorld::pos(ai) - before;
    }
    // 90 degrees a second is 1.5 degrees a step. The next check sets a lower limit just below
    // that, so turning too slowly fails as well.
    EXPECT_LE(widest, 90.f / 60.f + 1e-3f);
    EXPECT_GT(widest, 90.f / 60.f - 1e-2f) << "it did turn at full rate at first";
    ASSERT_GT(glm::length(heading), 0.f);
    // The largest possible turn, 180 degrees, takes 2 s at this rate, so after 3 s the facing must
    // match the heading of the last step.
    EXPECT_GT(glm::dot(ai.transform().forward(), glm::normalize(heading)), 0.9999f)
        << "after at most 2 s it faces where it walks";
}

struct ObstacleCase {
    const char* name;
    float height;
    bool obstacle;
    friend void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }
};

class Obstacles : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(Obstacles, OnlyAColliderTallerThanTheMoverTurnsAWanderer) {
    const ObstacleCase& c = GetParam();
    AiWorld w;
    CC& ai = w.mover("Roamer", {0, 0, 0}, [&](CC& ai) {
        ai.AIBehaviourType = ::AIBehaviourType::WANDER;
        ai.wanderRandom = 1.f;
        // No leg ends by time during the test, so a change of course must come from the wall.
        ai.wanderTimeRange = {10, 10};
    });
    Vec3 dir(0.f);
    // The direction is drawn at random, so it has to be observed before a wall can be put in its
    // way. The opening step does not move and leaves dir zero, hence the loop.
    for (int i = 0; i < 10 && dir == Vec3(0.f); ++i) {
        const Vec3 before = AiWorld::pos(ai);
        w.step();
        dir = engine::normalizeSafe(AiWorld::pos(ai) - before);
    }
    // Without a direction there is no place for the wall and the rest would mean nothing.
    ASSERT_NE(dir, Vec3(0.f));
    // A wide thin wall square across the way, its face 0.05 beyond the capsule.
    const Vec3 front = AiWorld::pos(ai) + dir * 0.55f;
    // Measured from +Z, so the wall's thin side lies along the way: walking along +X gives 90
    // degrees.
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    w.box("Wall", {front.x, c.height * 0.5f, front.z}, {4, c.height, 0.2f}, yaw);
    w.step();
    // The reference for both outcomes, taken after the wall has been in the world for one step.
    const Vec3 contact = AiWorld::pos(ai);
    w.advance(1.0);
    // The log line says in Chinese that an obstacle was detected and ends with the name of the
    // box.
    EXPECT_EQ(w.logged("检测到障碍物：Wall"), c.obstacle);
    if (c.obstacle) {
        EXPECT_GT(engine::distance(AiWorld::pos(ai), contact), 1.f) << "it walked off elsewhere";
    } else {
        EXPECT_LT(engine::distance(AiWorld::pos(ai), contact), 0.1f) << "it keeps pushing on";
    }
}

// The limit is the mover's height of 2 and it is strict: a wall of 2 blocks the way without being
// treated as an obstacle, one of 2.05 makes the wanderer turn.
INSTANTIATE_TEST_SUITE_P(Heights, Obstacles,
                         ::testing::Values(ObstacleCase{"AsTallAsTheMover", 2.f, false},
                                           ObstacleCase{"Taller", 2.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
