/*
 * Checks what content authors depend on: the registered fields and their defaults, the two
 * character prefabs, the error text for bad values, and a whole scene with four characters. The
 * first tests read the registry and the content store directly. The scene tests share
 * playPlayground, which seeds the random numbers, loads the scene, steps it and returns sampled
 * positions, with optional totals in a Watch for each character. One test judges those totals, and
 * the other compares the positions of separate runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/Content.h"
#include "tests/targets/AiWorld.h"

namespace {

using engine::Vec3;
using test::AiWorld;
using CC = AIWithCharacterController;

// Content files address the fields by these strings, as the overrides in
// BadValuesAreReportedWithTheFileAndWhatWasExpected do, so renaming one breaks authored data. The
// comparison covers order and spelling, including the lower-case i in attackinterval.
TEST(AiContent, TheFieldsAreAuthoredByTheseNamesInThisOrderWithTheseDefaults) {
    AiWorld w;
    const engine::ComponentType* type = w.rt().registry().find(typeid(CC));
    // Stops the test here, since type is dereferenced from now on.
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (auto& f : type->fields) names.push_back(f->name());
    EXPECT_EQ(names, (std::vector<std::string>{"AIBehaviourType", "AIControllerType", "walkSpeed",
                                               "rotationSpeed", "resetTimeRange", "patrolWayPoints",
                                               "wanderRandom", "wanderRaycastDistance",
                                               "wanderTimeRange", "enableChaseFunc", "chaseTarget",
                                               "chaseRadius", "attackinterval", "attackRadius"}));
    // The mover tests ask for the pending call by this string, so the name is part of the contract
    // too.
    EXPECT_TRUE(type->methods.count("EndAttack"));
    auto made = type->create();
    // The cast holds because the type was looked up by typeid(CC). The reference points into made,
    // which must stay alive through the checks.
    auto& ai = static_cast<CC&>(*made);
    EXPECT_EQ(ai.AIBehaviourType, ::AIBehaviourType::PATROL);
    EXPECT_EQ(ai.AIControllerType, ::AIControllerType::CharacterController);
    EXPECT_EQ(ai.walkSpeed, 3.f);
    EXPECT_EQ(ai.rotationSpeed, 20.f);
    // A zero range does not skip the rest: it still takes one step, as the Rests cases in the
    // mover tests show.
    EXPECT_EQ(ai.resetTimeRange, engine::Vec2(0, 0));
    EXPECT_TRUE(ai.patrolWayPoints.empty());
    EXPECT_EQ(ai.wanderRandom, 0.3f);
    EXPECT_EQ(ai.wanderRaycastDistance, 0.5f);
    EXPECT_EQ(ai.wanderTimeRange, engine::Vec2(0, 0));
    EXPECT_FALSE(ai.enableChaseFunc);
    EXPECT_FALSE(ai.chaseTarget);
    EXPECT_EQ(ai.chaseRadius, 8.f);
    EXPECT_EQ(ai.attackinterval, 1.f);
    EXPECT_EQ(ai.attackRadius, 1.f);
}

struct PrefabCase {
    const char* asset;
    // True for the prefab driven by a CharacterMover, false for the one driven by a NavMeshAgent.
    bool mover;
    friend void PrintTo(const PrefabCase& c, std::ostream* os) { *os << c.asset; }
};

class Prefabs : public ::testing::TestWithParam<PrefabCase> {};

TEST_P(Prefabs, ACharacterPrefabCarriesItsBackEndAndPatrolsOutOfTheBox) {
    const PrefabCase& c = GetParam();
    AiWorld w;
    w.floor(30);
    w.buildMesh();
    auto& p = w.point("P", {0, 0, 6});
    engine::GameObject* tpl = engine::content().prefab(c.asset);
    // Ends the test when the prefab is not found, before tpl is dereferenced.
    ASSERT_NE(tpl, nullptr);
    engine::GameObject& o = w.rt().instantiate(*tpl, {0, 0, 0}, {1, 0, 0, 0});
    CC& ai = *o.getComponent<CC>();
    EXPECT_EQ(ai.AIControllerType == ::AIControllerType::CharacterController, c.mover);
    // Set before the first step, so the route is there when the opening rest ends.
    ai.patrolWayPoints = test::route({&p});
    // At the default walkSpeed of 3 a mover covers 3 / sqrt(2), about 2.1 units a second, and
    // needs under 3 s for the 6 units. With a single way point it then stays there, so the spare
    // time does no harm.
    w.advance(7.0);
    EXPECT_LT(engine::distance(AiWorld::pos(ai), p.transform().position()), 0.3f);
    // Together with the next line this requires exactly one kind of back end to be present.
    EXPECT_EQ(o.getComponent<engine::CharacterMover>() != nullptr, c.mover);
    EXPECT_EQ(o.getComponent<engine::NavMeshAgent>() != nullptr, !c.mover);
    EXPECT_EQ(w.errorCount(), 0);
    EXPECT_FALSE(w.logged("not declared")) << "the animator declares walk and attack";
}

INSTANTIATE_TEST_SUITE_P(Assets, Prefabs,
                         ::testing::Values(PrefabCase{"prefabs/ai_character_mover", true},
                                           PrefabCase{"prefabs/ai_character_agent", false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // asset path with its slash cannot serve as one.
                             return std::string(info.param.mover ? "Mover" : "Agent");
                         });

TEST(AiContent, BadValuesAreReportedWithTheFileAndWhatWasExpected) {
    AiWorld w;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-ai-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "bad_ai.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before loadFile reads it.
    std::ofstream(file) << R"({ "name": "bad_ai", "objects": [
        { "prefab": "prefabs/ai_character_mover", "name": "A",
          "override": { "AIWithCharacterController": { "wanderRandom": 1.5 } } },
        { "prefab": "prefabs/ai_character_mover", "name": "B",
          "override": { "AIWithCharacterController": { "AIBehaviourType": "RUN" } } } ] })";
    w.rt().scenes().loadFile(file);
    w.step();
    std::vector<std::string> errors;
    for (auto& e : engine::content().errors()) errors.push_back(e.format());
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // directory behind.
    std::filesystem::remove_all(dir);
    // Guards the two index accesses below. The errors come in the order of the objects: A's number
    // first, then B's word.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad_ai.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("wanderRandom must be between 0 and 1 (got 1.5)"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("expected one of PATROL, WANDER"), std::string::npos) << errors[1];
}

// ---- the playground scene ---------------------------------------------------------------------

const char* const kCharacters[] = {"MoverPatrol", "AgentPatrol", "MoverWander", "AgentWander"};

struct Watch {
    // Length of the path walked, summed step by step, so pacing to and fro counts.
    float travelled = 0.f;
    float nearest = 1e9f;  // closest approach to the target
    int rests = 0;
    // The latest count read from the character, not a sum over steps.
    int attacks = 0;
};

/// Plays the playground for `seconds` with `seed`; the poses of the characters every second.
std::vector<Vec3> playPlayground(double seconds, std::uint64_t seed,
                                 std::map<std::string, Watch>* watch = nullptr,
                                 int* errors = nullptr) {
    AiWorld w;
    // Must come before the scene is loaded, since characters already draw the length of their
    // first rest when they are created.
    w.rt().random().setSeed(seed);
    w.rt().scenes().loadFile(test::World::fixturesDir() / "scenes/ai_playground.json");
    w.step();
    std::vector<CC*> ais;
    for (const char* name : kCharacters) {
        engine::GameObject* o = w.rt().findPath(name);
        // Throws because an ASSERT works only in a function that returns void.
        if (!o) throw std::runtime_error(std::string("no ") + name);
        ais.push_back(o->getComponent<CC>());
    }
    engine::GameObject& target = *w.rt().findPath("Target");
    std::vector<Vec3> poses;
    std::vector<bool> walking(ais.size(), false);
    const int frames = int(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        std::vector<Vec3> before;
        // One step moves all the characters, so their old positions are gathered before it.
        for (CC* ai : ais) before.push_back(AiWorld::pos(*ai));
        w.step();
        for (std::size_t i = 0; i < ais.size(); ++i) {
            CC& ai = *ais[i];
            if (watch) {
                Watch& seen = (*watch)[kCharacters[i]];
                seen.travelled += engine::distance(before[i], AiWorld::pos(ai));
                seen.nearest =
                    std::min(seen.nearest,
                             engine::distance(AiWorld::pos(ai), target.transform().position()));
                seen.rests += walking[i] && !AiWorld::walking(ai);
                seen.attacks = AiWorld::attacks(ai);
            }
            walking[i] = AiWorld::walking(ai);
            // Samples the last frame of each second, character by character: 10 s give frames 59,
            // 119 and so on to 599, which makes 40 positions for four characters.
            if (f % 60 == 59) poses.push_back(AiWorld::pos(ai));
        }
    }
    if (errors) *errors = w.errorCount();
    return poses;
}

TEST(AiPlayground, BothKindsPatrolWanderAndChaseInThePlayground) {
    std::map<std::string, Watch> watch;
    // Starts at a value that cannot pass, so the check also proves that the count was written.
    int errors = -1;
    playPlayground(40.0, 1, &watch, &errors);
    EXPECT_EQ(errors, 0);
    for (const char* name : kCharacters) {
        const Watch& seen = watch[name];
        EXPECT_GT(seen.travelled, 10.f) << name;
        EXPECT_GE(seen.rests, 2) << name;
        EXPECT_LT(seen.nearest, 2.f) << name << " caught up with the target";
        if (std::string(name).starts_with("Mover"))
            EXPECT_GT(seen.attacks, 0) << name;
        else
            EXPECT_EQ(seen.attacks, 0) << name << ": an agent never attacks";
    }
}

TEST(AiPlayground, AHeadlessRunIsReproducibleForItsSeed) {
    const auto first = playPlayground(10.0, 7);
    const auto again = playPlayground(10.0, 7);
    const auto other = playPlayground(10.0, 8);
    // Compares the floats exactly, without tolerance: one changed or extra random draw in a run
    // can break it.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other) << "the draws come from the runtime's seeded random numbers";
}

}  // namespace
