/*
 * Builds navigation meshes from box colliders and checks point queries, paths and the agents that
 * walk on them. The fixture tests place geometry, call build() and then step the world, because a
 * destination is only pending until a mesh exists and a step has planned the path. The content
 * tests write JSON scenes to a folder instead and let loading make the mesh. The last one counts
 * builds in a cache that outlives a single runtime, so it clears the cache first and compares
 * against a starting count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/content/Content.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/detail/NavMeshCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Gives each test its own world, stepped at 60 frames a second, with helpers for geometry and
// agents. A box's position is its centre, so a box standing on the floor has a y of half its
// height.
struct NavigationTest : ::testing::Test {
    test::World w;
    NavigationTest() { w.dt = 1.0 / 60.0; }

    NavMesh& mesh() { return *w.rt().service<NavMesh>(); }
    GameObject& box(const std::string& name, Vec3 position, Vec3 size) {
        GameObject& o = w.create(name);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    /// A floor of `side` x `side` whose top is at y = 0.
    GameObject& floor(float side) { return box("Floor", {0, -0.5f, 0}, {side, 1, side}); }
    NavMeshAgent& agent(const std::string& name, Vec3 at) {
        GameObject& o = w.create(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }
    /// Steps until the agent has arrived (or `seconds` ran out); true when it did.
    bool walk(NavMeshAgent& a, double seconds, const std::function<void()>& everyFrame = {}) {
        for (int i = 0; i < int(seconds / w.dt); ++i) {
            w.step();
            if (everyFrame) everyFrame();
            if (!a.pathPending() && a.remainingDistance() <= a.stoppingDistance()) return true;
        }
        return false;
    }
};

// Runs the same walk once for each way of partitioning the mesh, since both must give a usable way
// round the wall.
class AroundAWall : public NavigationTest,
                    public ::testing::WithParamInterface<NavMeshPartition> {};

TEST_P(AroundAWall, AnAgentWalksAroundAnObstacleAndStopsWithinItsStoppingDistance) {
    floor(30);
    // Covers x from -0.5 to 0.5 and z from -5 to 5. The floor reaches 15 each way, so there is
    // room to pass at both ends but no straight line from -8 to 8.
    box("Wall", {0, 1, 0}, {1, 2, 10});
    // Must be set before build(), which is where the partition is used.
    mesh().settings().partition = GetParam();
    ASSERT_TRUE(mesh().build());
    NavMeshAgent& a = agent("Walker", {-8, 0, 0});
    a.setStoppingDistance(0.5f);
    const Vec3 goal(8, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    // Setting a destination only files the request; the path is planned in a later step.
    EXPECT_TRUE(a.pathPending());
    float widest = 0.f;
    bool crossed = false;
    ASSERT_TRUE(walk(a, 20.0, [&] {
        const Vec3 p = a.transform().position();
        widest = std::max(widest, std::abs(p.z));
        // The box tested is the wall's own footprint, so one frame with the agent's centre inside
        // it is enough to fail.
        crossed = crossed || (std::abs(p.x) < 0.5f && std::abs(p.z) < 5.f);
    }));
    EXPECT_FALSE(crossed) << "it never walked through the wall";
    EXPECT_GT(widest, 5.f) << "it went round the end of the wall";
    EXPECT_LE(a.remainingDistance(), 0.5f);
    const Vec3 stop = a.transform().position();
    // The bounds lie on both sides of the stopping distance of 0.5: above 0.6 it halted too early,
    // below 0.3 it ran on towards the goal.
    EXPECT_LT(glm::distance(stop, goal), 0.6f);
    EXPECT_GT(glm::distance(stop, goal), 0.3f)
        << "it stopped at its stopping distance, not at the goal";
    w.advance(1.0);
    EXPECT_LT(glm::distance(a.transform().position(), stop), 0.05f) << "and stays stopped";
    // A forward x above 0.5 means facing within 60 degrees of the +x direction, which leaves room
    // for the turn back in from the wall's end.
    EXPECT_GT(a.transform().forward().x, 0.5f) << "facing the way it walked";
}

INSTANTIATE_TEST_SUITE_P(Partitions, AroundAWall,
                         ::testing::Values(NavMeshPartition::Monotone, NavMeshPartition::Watershed),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return info.param == NavMeshPartition::Monotone ? "Monotone"
                                                                             : "Watershed";
                         });

TEST_F(NavigationTest, TheAgentsPathAndMeshPathAgree) {
    floor(30);
    box("Wall", {0, 1, 0}, {1, 2, 10});
    ASSERT_TRUE(mesh().build());
    const NavMeshPath path = mesh().calculatePath({-8, 0, 0}, {8, 0, 0});
    ASSERT_EQ(path.status, NavMeshPath::Status::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a corner at the end of the wall";
    // The straight line is 16 long. Round the wall's end at z = 5 it is at least 2 x sqrt(7.5² +
    // 5²) + 1, about 19, so a path longer than 17 cannot have gone through.
    EXPECT_GT(path.length(), 16.f + 1.f);
    NavMeshAgent& a = agent("Walker", {-8, 0, 0});
    a.setDestination({8, 0, 0});
    // Two steps let the agent plan its path; the tolerance below leaves room for what it walks
    // meanwhile.
    w.step(2);
    EXPECT_NEAR(a.remainingDistance(), path.length(), 0.3f);
}

TEST_F(NavigationTest, AskingEveryFrameForTheSameDestinationStillArrives) {
    floor(30);
    ASSERT_TRUE(mesh().build());
    NavMeshAgent& a = agent("Walker", {-5, 0, 0});
    a.setStoppingDistance(0.2f);
    bool arrived = false;
    // At most 1200 frames, or 20 s, for a walk of 10 units. The request is repeated before every
    // step, so if asking again restarted the planning, the path would stay pending and the loop
    // would run out.
    for (int i = 0; i < 120 * 10 && !arrived; ++i) {
        a.setDestination({5, 0, 0});
        w.step();
        arrived = !a.pathPending() && a.remainingDistance() <= a.stoppingDistance();
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(glm::distance(a.transform().position(), Vec3(5, 0, 0)), 0.5f);
}

// One query and its expected answer. The position is compared only when a point should be found,
// so the cases that expect none leave it empty.
struct SampleCase {
    const char* name;
    Vec3 point;
    bool found;
    Vec3 position;
    // GoogleTest finds this by name and prints the case's name in place of its raw bytes.
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }
};

class SamplePosition : public NavigationTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(SamplePosition, FindsTheNearestPointWithinTwoUnitsOrReportsNone) {
    // Walkable to 9.4 from the centre: the ledge cell and the agent radius are kept clear.
    floor(20);
    ASSERT_TRUE(mesh().build());
    const SampleCase& c = GetParam();
    const NavMeshHit hit = mesh().samplePosition(c.point, 2.f);
    EXPECT_EQ(hit.found, c.found);
    // A miss has no position or distance worth comparing.
    if (!c.found) return;
    EXPECT_LT(glm::distance(hit.position, c.position), 0.05f);
    EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-4f);
}

// The mesh ends at 9.4, so x = 11 is 1.6 away and found within 2, while 11.5 is 2.1 away and
// missed. Off the corner both axes are 1.1 out, about 1.56 in a straight line, which is still
// within reach.
INSTANTIATE_TEST_SUITE_P(
    Points, SamplePosition,
    ::testing::Values(SampleCase{"OnTheMesh", {3, 0, 2}, true, {3, 0, 2}},
                      SampleCase{"Above", {0, 1.5f, 0}, true, {0, 0, 0}},
                      SampleCase{"TooFarAbove", {0, 2.5f, 0}, false, {}},
                      SampleCase{"BesideTheEdge", {11, 0, 0}, true, {9.4f, 0, 0}},
                      SampleCase{"BeyondTheEdge", {11.5f, 0, 0}, false, {}},
                      SampleCase{"OffACorner", {10.5f, 0, 10.5f}, true, {9.4f, 0, 9.4f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, WithoutAMeshNothingIsFoundAndDestinationsWaitForOne) {
    EXPECT_FALSE(mesh().samplePosition({0, 0, 0}, 2.f).found);
    floor(20);
    NavMeshAgent& a = agent("Early", {-5, 0, 0});
    // Accepted although there is no mesh yet: the return value says that the request was taken,
    // not that a path exists.
    EXPECT_TRUE(a.setDestination({5, 0, 0}));
    w.step(5);
    EXPECT_TRUE(a.pathPending()) << "kept until there is a mesh";
    EXPECT_FALSE(a.isOnNavMesh());
    ASSERT_TRUE(mesh().build());
    // True straight after the build, with no step in between; the destination set earlier is then
    // walked without being set again.
    EXPECT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(walk(a, 10.0));
    EXPECT_LT(glm::distance(a.transform().position(), Vec3(5, 0, 0)), 0.1f);
}

TEST_F(NavigationTest, AgentsCanBeAddedAndRemovedAtRunTime) {
    floor(20);
    ASSERT_TRUE(mesh().build());
    NavMeshAgent& stay = agent("Stay", {0, 0, -5});
    w.step();
    NavMeshAgent* a = &agent("Late", {-5, 0, 0});
    a->setDestination({5, 0, 0});
    w.advance(1.0);
    // Held through the object, because the agent it was reached by is destroyed below.
    GameObject& late = a->gameObject();
    const float x = late.transform().position().x;
    EXPECT_GT(x, -4.f);
    w.rt().destroy(*a);
    // The removal is given a step to take effect before the resting position is read.
    w.step();
    const Vec3 left = late.transform().position();
    w.advance(1.0);
    EXPECT_EQ(late.transform().position(), left) << "without its agent the object stays put";
    // The new agent takes over from wherever the object was left, not from where the first one
    // started.
    a = &late.addComponent<NavMeshAgent>();
    a->setDestination({-5, 0, 5});
    ASSERT_TRUE(walk(*a, 10.0));
    EXPECT_LT(glm::distance(late.transform().position(), Vec3(-5, 0, 5)), 0.1f);
    // The agent without a destination must not be shifted by another one coming, going and
    // walking.
    EXPECT_LT(glm::distance(stay.transform().position(), Vec3(0, 0, -5)), 0.1f);
}

TEST_F(NavigationTest, ADestinationAtTheAgentItselfArrivesAtOnceAndStoppingHalts) {
    floor(20);
    ASSERT_TRUE(mesh().build());
    NavMeshAgent& a = agent("Idle", {1, 0, 1});
    a.setDestination(a.transform().position());
    w.step(2);
    EXPECT_FALSE(a.pathPending());
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance() + 0.02f);
    a.setDestination({8, 0, 1});
    w.step(10);
    a.setStopped(true);
    // One step after the stop, so that the position held is read once the stop has taken effect.
    w.step();
    const Vec3 held = a.transform().position();
    w.advance(0.5);
    EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
    // The destination outlives the stop: the agent walks on to x = 8 without being asked again.
    a.setStopped(false);
    ASSERT_TRUE(walk(*&a, 10.0));
    EXPECT_LT(glm::distance(a.transform().position(), Vec3(8, 0, 1)), 0.1f);
}

TEST_F(NavigationTest, MovedBodiesAreNotGeometryAndAreasFilterQueries) {
    floor(20);
    GameObject& crate = box("Crate", {0, 1, 0}, {4, 2, 4});
    crate.addComponent<Rigidbody>().setKinematic(true);
    // Its top is at y = 0.1 and it spans z from 5 to 7, low enough to stand on but with an area of
    // its own.
    GameObject& strip = box("Strip", {0, 0.05f, 6}, {20, 0.1f, 2});
    strip.addComponent<NavMeshSource>().setArea(3);
    floor(20).addComponent<NavMeshSource>();
    ASSERT_TRUE(mesh().build());
    EXPECT_TRUE(mesh().samplePosition({0, 0, 0}, 0.5f).found) << "the crate's body keeps it out";
    const NavMeshHit onStrip = mesh().samplePosition({0, 0.1f, 6}, 0.5f);
    ASSERT_TRUE(onStrip.found);
    // Clears bit 3 of the mask, the strip's area, and leaves the others set. From the middle of
    // the strip its edges are 1 unit away, well inside the search radius of 2.
    const NavMeshHit avoiding =
        mesh().samplePosition({0, 0.1f, 6}, 2.f, kAllAreas & ~(AreaMask(1) << 3));
    ASSERT_TRUE(avoiding.found);
    EXPECT_GT(std::abs(avoiding.position.z - 6.f), 0.9f) << "the nearest point off the strip";
}

// Two columns walking through each other: agents keep apart however many there are, the
// crowds large enough to sample fewer velocities as well as the small ones of the levels.
class CrossingColumns : public NavigationTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrossingColumns, AgentsPassingThroughEachOtherKeepApartAndArrive) {
    floor(80);
    ASSERT_TRUE(mesh().build());
    const int perColumn = GetParam() / 2;
    std::vector<NavMeshAgent*> agents;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < perColumn; ++i) {
            // Rows 1.6 apart: with 4 in a column, z is -3.2, -1.6, 0 and 1.6. Both columns use the
            // same rows, so each agent has one directly opposite.
            const float z = 1.6f * float(i - perColumn / 2);
            const float x = side ? 12.f : -12.f;
            NavMeshAgent& a = agent("Walker", {x, 0, z});
            agents.push_back(&a);
        }
    w.step();
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const Vec3 at = agents[i]->transform().position();
        // Mirrors x and keeps z, which sends each pair head-on at one another over 24 units.
        ASSERT_TRUE(agents[i]->setDestination({-at.x, 0, at.z}));
    }
    float closest = std::numeric_limits<float>::infinity();
    // Runs the full 25 s even after the agents have arrived, and compares every pair in every
    // frame, so the smallest distance covers the crossing and the crowding at the goals.
    for (int frame = 0; frame < int(25.0 / w.dt); ++frame) {
        w.step();
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, glm::distance(agents[i]->transform().position(),
                                                          agents[j]->transform().position()));
    }
    // Each has radius 0.5: centres a little under 1 apart are a brush, not a walk-through.
    EXPECT_GT(closest, 0.8f);
    int arrived = 0;
    for (NavMeshAgent* a : agents) arrived += a->remainingDistance() < 1.5f;
    // Integer arithmetic: 7 of 8 agents must arrive, or 43 of 48. The rest may still be held up by
    // their neighbours.
    EXPECT_GE(arrived, int(agents.size()) * 9 / 10) << "the columns got through each other";
}
INSTANTIATE_TEST_SUITE_P(Crowds, CrossingColumns, ::testing::Values(8, 48));

TEST(NavigationContent, TheValidatorReportsBadAgentValuesAndAreas) {
    test::ContentFolder folder("navbad");
    folder.scene(R"([
      { "name": "Slow", "components": [ { "type": "NavMeshAgent", "speed": -1 } ] },
      { "name": "Thin", "components": [ { "type": "NavMeshAgent", "radius": 0 } ] },
      { "name": "Odd", "components": [ { "type": "NavMeshSource", "area": 16 } ] },
      { "name": "Fine", "components": [ { "type": "NavMeshAgent", "stoppingDistance": 1 },
                                        { "type": "NavMeshSource", "area": 3 } ] } ])");
    // The number after /objects/ is the object's place in the scene. The whole list is compared,
    // so the fourth object, whose values are all allowed, must add no line.
    EXPECT_EQ(folder.problems(),
              (std::vector<std::string>{
                  "scenes/s.json: /objects/0/components/0: speed must not be negative (got -1)",
                  "scenes/s.json: /objects/1/components/0: radius must be greater than 0 (got 0)",
                  "scenes/s.json: /objects/2/components/0: area must be from 0 to 15 (got 16)"}));
}

TEST(NavigationScene, TheMeshIsBuiltWhenASceneLoadsFromItsMarkedSources) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-nav-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // The order here gives the indices used for loading: 0 is the open scene, 1 the marked one.
    std::ofstream(dir / "build.json")
        << R"({ "scenes": ["scenes/open.json", "scenes/marked.json"] })";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the world reads it.
    std::ofstream(dir / "scenes/open.json") << R"({ "name": "open", "objects": [
      { "name": "Ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
      { "name": "Guard", "position": [-5, 0, 0],
        "components": [ { "type": "NavMeshAgent", "stoppingDistance": 0.2 } ] } ] })";
    // Only the ground carries a source, which narrows the mesh to it. In the open scene nothing is
    // marked, and the plain collider is used.
    std::ofstream(dir / "scenes/marked.json") << R"({ "name": "marked", "objects": [
      { "name": "Ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [20, 1, 20] }, { "type": "NavMeshSource" } ] },
      { "name": "Roof", "position": [0, 6, 0],
        "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] } ] })";
    {
        // The inner scope ends the world before the folder it reads from is removed.
        test::World w(dir);
        w.dt = 1.0 / 60.0;
        ASSERT_TRUE(content().attach());
        NavMesh& mesh = *w.rt().service<NavMesh>();
        ASSERT_TRUE(w.rt().scenes().load(0));
        w.step();
        ASSERT_TRUE(mesh.isBuilt());
        auto* guard = w.rt().findPath("Guard")->getComponent<NavMeshAgent>();
        EXPECT_TRUE(guard->isOnNavMesh()) << "agents of the scene stand on its mesh";
        guard->setDestination({5, 0, 0});
        w.advance(5.0);
        EXPECT_LT(glm::distance(guard->transform().position(), Vec3(5, 0, 0)), 0.3f);

        ASSERT_TRUE(w.rt().scenes().load(1));
        w.step();
        ASSERT_TRUE(mesh.isBuilt());
        EXPECT_TRUE(mesh.samplePosition({0, 0, 0}, 1.f).found);
        // The roof's centre is at 6 and it is 1 thick, so 6.5 is its top, where a walkable surface
        // would be found at once.
        EXPECT_FALSE(mesh.samplePosition({0, 6.5f, 0}, 1.f).found)
            << "the unmarked roof is not walkable";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

// A level loaded again reuses its mesh; a level that never asks for one never builds one.
TEST(NavigationScene, AMeshIsBuiltOnlyWhenNeededAndOnceForTheSameGeometry) {
    test::ContentFolder folder("nav-once");
    folder.write("build.json",
                 R"({ "scenes": ["scenes/walk.json", "scenes/still.json", "scenes/asked.json"] })");
    // Each % stands for the side length. The three scenes get 21, 22 and 23, so their geometry
    // differs and none can be served by another's cached mesh.
    const std::string ground = R"({ "name": "Ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [%, 1, %] } ] })";
    const auto groundOf = [&](const std::string& side) {
        std::string g = ground;
        // Searches from the start after each replacement; it ends because the inserted number
        // holds no % itself.
        for (std::size_t at; (at = g.find('%')) != std::string::npos;) g.replace(at, 1, side);
        return g;
    };
    folder.write("scenes/walk.json", R"({ "name": "walk", "objects": [ )" + groundOf("21") +
                                         R"(, { "name": "Guard", "position": [-5, 0, 0],
        "components": [ { "type": "NavMeshAgent" } ] } ] })");
    folder.write("scenes/still.json",
                 R"({ "name": "still", "objects": [ )" + groundOf("22") + " ] }");
    folder.write("scenes/asked.json",
                 R"({ "name": "asked", "objects": [ )" + groundOf("23") + " ] }");
    auto& cache = detail::navMeshCache();
    // Other tests in the same process may have left meshes here, and one of the same geometry
    // would hide the first build.
    cache.clear();
    test::World w(folder.dir());
    ASSERT_TRUE(content().attach());
    const auto loadAndStep = [&](int index) {
        EXPECT_TRUE(w.rt().scenes().load(index));
        w.step(3);
    };
    // Builds are counted from this value, so the checks hold whether or not clearing resets the
    // counter.
    const std::size_t before = cache.builds();
    loadAndStep(0);
    EXPECT_EQ(cache.builds(), before + 1) << "a scene with an agent gets its mesh at once";
    auto* guard = w.rt().findPath("Guard")->getComponent<NavMeshAgent>();
    EXPECT_TRUE(guard->isOnNavMesh());
    loadAndStep(1);
    EXPECT_EQ(cache.builds(), before + 1) << "nothing asked for the mesh of a scene without agents";
    loadAndStep(0);
    EXPECT_EQ(cache.builds(), before + 1) << "the first scene's mesh was kept";
    // Looked up again because loading the scene anew made a new Guard; the earlier pointer belongs
    // to the first load.
    EXPECT_TRUE(w.rt().findPath("Guard")->getComponent<NavMeshAgent>()->isOnNavMesh());
    loadAndStep(2);
    EXPECT_EQ(cache.builds(), before + 1);
    // The floor of 23 is walkable to about 10.9, within 0.5 of this point. The floor of 22 would
    // end near 10.4, some 0.85 away, so a hit cannot come from the scene loaded before it.
    EXPECT_TRUE(navMesh().samplePosition({11, 0, 11}, 0.5f).found)
        << "a query makes the mesh of the scene as it was loaded";
    EXPECT_EQ(cache.builds(), before + 2);
    {
        // A second runtime beside the first, with content attached for itself. Only the cache is
        // shared, so an unchanged count means that the mesh came from there.
        test::World again(folder.dir());
        ASSERT_TRUE(content().attach());
        EXPECT_TRUE(again.rt().scenes().load(0));
        again.step(3);
        EXPECT_EQ(cache.builds(), before + 2) << "a later runtime reuses it too";
        EXPECT_TRUE(again.rt().findPath("Guard")->getComponent<NavMeshAgent>()->isOnNavMesh());
    }
}
