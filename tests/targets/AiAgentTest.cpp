/*
 * Runs characters that move by a NavMeshAgent through small worlds and judges patrol, chase and
 * wander from outside, by position, the walking flag, the attack count and the agent's
 * destination. In each test the ground comes first, then buildMesh, then the points and the
 * character, whose lambda sets its fields. The worlds advance at 60 steps a second, so a loop to
 * 60 * 10 lasts ten seconds. Loops are used where something must be sampled at each step, such as
 * the farthest position or a change from walking to resting.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/targets/AiWorld.h"

namespace {

using engine::Vec3;
using test::AiWorld;
using CC = AIWithCharacterController;

// The character must already have its agent, because the pointer is dereferenced without a test.
engine::NavMeshAgent& agentOf(CC& ai) {
    return *ai.gameObject().getComponent<engine::NavMeshAgent>();
}

struct UnreachableCase {
    const char* name;
    Vec3 first;
    // True when the patrol gets past the first point and heads for the second.
    bool goesOn;
    float waitsAtX;  // where it stays when it does not go on
    // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }
};

class Unreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(Unreachable, AnAgentMeasuresArrivalToTheWayPointItselfSoAnUnreachableOneStopsThePatrol) {
    const UnreachableCase& c = GetParam();
    AiWorld w;
    w.floor(20);  // walkable to 9.4 from the centre
    w.buildMesh();
    auto& first = w.point("First", c.first);
    auto& second = w.point("Second", {0, 0, 6});
    CC& ai = w.agent("Guard", {3, 0, -3}, [&](CC& ai) {
        ai.patrolWayPoints = test::route({&first, &second});
    });
    // Start and first point both lie at z = -3 and the second at z = 6, so passing z = 5 proves
    // that the first point was reached and left behind.
    float farthestZ = 0.f;
    for (int i = 0; i < 60 * 10; ++i) {
        w.step();
        farthestZ = std::max(farthestZ, AiWorld::pos(ai).z);
    }
    EXPECT_EQ(farthestZ > 5.f, c.goesOn);
    if (!c.goesOn) {
        // For the point at x = 10.5 it stops at the mesh edge, 9.4. That is still 1.1 from the
        // point, so it does not count as an arrival.
        EXPECT_NEAR(AiWorld::pos(ai).x, c.waitsAtX, 0.3f);
        EXPECT_NEAR(AiWorld::pos(ai).z, -3.f, 0.3f);
        EXPECT_TRUE(AiWorld::walking(ai)) << "never arrived, so never rested";
    }
}

// The mesh ends at x = 9.4, so 10.5 is 1.1 beyond it and within the query, while 14 is 4.6 beyond
// and outside it. In that last case the guard stays at its start, x = 3.
INSTANTIATE_TEST_SUITE_P(
    Points, Unreachable,
    // Within the query's 2 units it walks to the edge; beyond them it has nowhere to go.
    ::testing::Values(UnreachableCase{"OnTheMesh", {8, 0, -3}, true, 0},
                      UnreachableCase{"BesideTheEdge", {10.5f, 0, -3}, false, 9.4f},
                      UnreachableCase{"FarOffTheMesh", {14, 0, -3}, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AiAgent, AnAgentChasesWithoutEverAttackingAndGoesBackToItsRouteWhenTheTargetLeaves) {
    AiWorld w;
    w.floor(30);
    w.buildMesh();
    auto& post = w.point("Post", {-6, 0, -6});
    auto& target = w.point("Target", {3, 0, 0});
    CC& ai = w.agent("Hound", {0, 0, 0}, [&](CC& ai) {
        ai.enableChaseFunc = true;
        ai.chaseTarget = target;
        ai.patrolWayPoints = test::route({&post});
    });
    w.advance(2.0);
    EXPECT_LT(engine::distance(AiWorld::pos(ai), target.transform().position()), 1.f);
    // About 3.6 from the old place, well inside the default chaseRadius of 8, so the chase goes
    // on.
    target.transform().setPosition({5, 0, 3});
    w.advance(2.0);
    EXPECT_LT(engine::distance(AiWorld::pos(ai), target.transform().position()), 1.f)
        << "the destination follows the target";
    // It stands closer than the default attackRadius of 1, where a mover would attack and stop
    // walking.
    EXPECT_EQ(AiWorld::attacks(ai), 0);
    EXPECT_TRUE(AiWorld::walking(ai));
    // About 12.8 from the last place, so beyond 8. The way back to Post leads away from the
    // target, so the chase does not start again.
    target.transform().setPosition({13, 0, 13});
    // Post is about 14 units off, so the agent needs to average nearly 3 units a second to get
    // there in time.
    w.advance(5.0);
    EXPECT_LT(engine::distance(AiWorld::pos(ai), post.transform().position()), 0.3f)
        << "out of reach: back on patrol";
}

struct AgentWanderCase {
    const char* name;
    // 1 makes a finished leg lead to another leg, 0 makes it lead to a rest.
    float wanderRandom;
    bool rests;  // after each new point
    friend void PrintTo(const AgentWanderCase& c, std::ostream* os) { *os << c.name; }
};

class AgentWander : public ::testing::TestWithParam<AgentWanderCase> {};

TEST_P(AgentWander, AWanderingAgentEndsALegOnArrivalAndPicksPointsAroundItself) {
    const AgentWanderCase& c = GetParam();
    AiWorld w;
    w.floor(30);
    w.buildMesh();
    CC& ai = w.agent("Roamer", {0, 0, 0}, [&](CC& ai) {
        ai.AIBehaviourType = ::AIBehaviourType::WANDER;
        ai.wanderRandom = c.wanderRandom;
        ai.resetTimeRange = {0.2f, 0.2f};
        ai.wanderTimeRange = {100, 100};
    });
    auto& agent = agentOf(ai);
    std::vector<Vec3> goals;
    int rests = 0;
    bool wasWalking = false;
    for (int i = 0; i < 60 * 12; ++i) {
        // Taken before the step, because a new point is drawn around the place where the character
        // stands at that moment.
        const Vec3 here = AiWorld::pos(ai);
        w.step();
        // Adds one when walking turns into standing. The rest at creation is not counted, as
        // wasWalking starts false.
        rests += wasWalking && !AiWorld::walking(ai);
        wasWalking = AiWorld::walking(ai);
        // Rests send the agent to where it stands; those are not wander points.
        if (agent.hasPath() && engine::distance(agent.destination(), here) > 0.5f &&
            (goals.empty() || engine::distance(goals.back(), agent.destination()) > 1e-3f)) {
            // A destination holds for a whole leg, so it is kept only when it differs from the
            // last one kept; otherwise one leg would count once per step.
            goals.push_back(agent.destination());
            EXPECT_LT(engine::distance(agent.destination(), here), 5.f + 2.f + 0.1f);
        }
    }
    // With a 100 s leg, only arrivals can have ended the legs.
    EXPECT_GE(goals.size(), 4u);
    // The last leg may still be under way when the loop ends, hence one rest fewer than goals:
    // four goals need at least three rests.
    if (c.rests)
        EXPECT_GE(rests, int(goals.size()) - 1);
    else
        EXPECT_EQ(rests, 0);
}

INSTANTIATE_TEST_SUITE_P(Draws, AgentWander,
                         ::testing::Values(AgentWanderCase{"NeverRests", 1.f, false},
                                           AgentWanderCase{"RestsAtEachPoint", 0.f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiAgent, AWanderDrawWithNoMeshNearbyKeepsTheAgentWhereItIs) {
    AiWorld w;
    // A narrow strip from the origin: many draws around its far end land off the mesh.
    w.box("Strip", {20, -0.5f, 0}, {42, 1, 1.6f});
    w.buildMesh();
    // The strip covers x from -1 to 41 and z from -0.8 to 0.8, so this start is 3 units from its
    // far end.
    CC& ai = w.agent("Roamer", {38, 0, 0}, [&](CC& ai) {
        ai.AIBehaviourType = ::AIBehaviourType::WANDER;
        ai.wanderRandom = 1.f;
        // Half-second legs give about twenty draws in the ten seconds.
        ai.wanderTimeRange = {0.5f, 0.5f};
    });
    auto& agent = agentOf(ai);
    float widest = 0.f;
    for (int i = 0; i < 60 * 10; ++i) {
        w.step();
        if (agent.hasPath())
            widest = std::max(widest, engine::distance(agent.destination(), AiWorld::pos(ai)));
    }
    EXPECT_LT(widest, 7.5f) << "never sent off to a point the query did not find";
}

}  // namespace
