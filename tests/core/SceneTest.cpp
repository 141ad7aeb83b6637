#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/content/Content.h"
#include "tests/core/Probe.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
    test::JournalScope scope;
    test::World w;
    SceneTest() {
        test::registerProbes(w.rt().registry());
        EXPECT_TRUE(content().attach());
    }
    SceneManager& scenes() { return w.rt().scenes(); }
};

TEST_F(SceneTest, LoadTakesEffectAtTheNextFrameAndBuildsTheFile) {
    ASSERT_TRUE(scenes().load(0));
    EXPECT_EQ(scenes().activeIndex(), -1);
    EXPECT_EQ(w.rt().findPath("A"), nullptr);
    w.step();
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_EQ(scenes().activeName(), "first");
    GameObject* a = w.rt().findPath("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(glm::distance(a->transform().position(), Vec3(1, 2, 3)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(a->transform().forward(), Vec3(1, 0, 0)), 0.f, 1e-6f);
    auto* p = a->getComponent<test::Probe>();
    EXPECT_EQ(p->other.get(), w.rt().findPath("B/C"));
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[0].get(), w.rt().findPath("B"));
    EXPECT_EQ(p->targets[1].get(), a);
    EXPECT_FALSE(w.rt().findPath("B/C")->activeSelf());
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 1u);
    // Inactive objects of the scene are not woken; the others start in the loading frame.
    EXPECT_TRUE(scope.journal.of("c").empty());
    EXPECT_EQ(scope.journal.of("a"),
              (std::vector<std::string>{"awake", "onEnable", "start", "update", "lateUpdate"}));
}

TEST_F(SceneTest, NothingOfTheOldSceneRunsAfterTheSwitchButPersistentObjectsStay) {
    scenes().load("first");
    w.step();
    w.rt().dontDestroyOnLoad(*w.rt().findPath("Keeper"));
    Ref<GameObject> a(w.rt().findPath("A"));
    int loaded = 0;
    scenes().sceneLoaded.addListener(nullptr, [&](int index, const std::string& name) {
        ++loaded;
        EXPECT_EQ(index, 1);
        EXPECT_EQ(name, "second");
    });
    scenes().load(1);
    w.step();
    EXPECT_FALSE(a);
    EXPECT_EQ(loaded, 1);
    const auto aSteps = scope.journal.of("a");
    EXPECT_EQ(aSteps.back(), "onDestroy");
    const std::size_t aGone = scope.journal.indexOf("a.onDestroy");
    const std::size_t xAwake = scope.journal.indexOf("x.awake");
    EXPECT_LT(aGone, xAwake);
    for (std::size_t i = aGone + 1; i < scope.journal.lines.size(); ++i)
        EXPECT_NE(scope.journal.lines[i].rfind("a.", 0), 0u) << scope.journal.lines[i];
    EXPECT_NE(w.rt().findPath("Keeper"), nullptr);
    EXPECT_EQ(scope.journal.of("keeper").back(), "lateUpdate");
}

TEST_F(SceneTest, ObjectsThatNeverStartedGoWithTheirScene) {
    scenes().load(0);
    w.step();
    for (int i = 0; i < 20; ++i) w.add<test::Probe>(w.create("Late")).label = "late";
    w.add<test::Quiet>(w.create("Kept"));
    w.rt().dontDestroyOnLoad(*w.rt().findPath("Kept"));
    scenes().load(1);  // the new objects have not reached their start step
    w.step(2);
    const auto late = scope.journal.of("late");
    EXPECT_EQ(std::count(late.begin(), late.end(), "onDestroy"), 20);
    EXPECT_EQ(std::count(late.begin(), late.end(), "start"), 0);
    EXPECT_EQ(scope.journal.of("quiet"), (std::vector<std::string>{"start"}));
    EXPECT_EQ(scenes().activeIndex(), 1);
}

TEST_F(SceneTest, PrefabInstancesTakeOverridesAndKeepInnerReferences) {
    scenes().load(1);
    w.step();
    GameObject* t1 = w.rt().findPath("Thing1");
    GameObject* t2 = w.rt().findPath("Thing2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->getComponent<test::Probe>()->label, "thing1");
    EXPECT_EQ(w.rt().findPath("Thing1/Part")->getComponent<test::Probe>()->label, "part1");
    EXPECT_EQ(t2->getComponent<test::Probe>()->label, "thing");
    EXPECT_EQ(t1->getComponent<test::Probe>()->other.get(), w.rt().findPath("Thing1/Part"));
    EXPECT_EQ(t2->getComponent<test::Probe>()->other.get(), w.rt().findPath("Thing2/Part"));
    EXPECT_NEAR(
        glm::distance(w.rt().findPath("Thing1/Part")->transform().position(), Vec3(5, 1, 0)), 0.f,
        1e-6f);
    EXPECT_EQ(w.rt().countWithTag("Enemey"), 2u);
    EXPECT_EQ(t1->sourceAsset(), "prefabs/thing");
}

TEST_F(SceneTest, IncludedPartsBecomeSceneRootsWithSceneWideReferencesAndOverrides) {
    scenes().load("third");
    w.step();
    GameObject* level = w.rt().findPath("Level");
    GameObject* win = w.rt().findPath("Canvas/Win");
    ASSERT_TRUE(level && win);
    EXPECT_EQ(level->getComponent<test::Probe>()->other.get(), win);
    EXPECT_EQ(win->getComponent<test::Probe>()->label, "won");
    EXPECT_EQ(win->getComponent<test::Probe>()->other.get(), w.rt().findPath("Target"));
}

TEST_F(SceneTest, TemplatesOutliveTheScenesThatUseThem) {
    scenes().load(1);
    w.step();
    GameObject* tpl = content().prefab("prefabs/thing");
    scenes().load(0);
    w.step();
    EXPECT_EQ(content().prefab("prefabs/thing"), tpl);
    EXPECT_TRUE(Ref<GameObject>(tpl));
    scenes().load(1);
    w.step();
    EXPECT_NE(w.rt().findPath("Thing1/Part"), nullptr);
}

TEST_F(SceneTest, UnknownIndexOrNameIsAnErrorAndTheSceneStays) {
    scenes().load(0);
    w.step();
    EXPECT_FALSE(scenes().load(7));
    EXPECT_FALSE(scenes().load(-1));
    EXPECT_FALSE(scenes().load("nowhere"));
    w.step();
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_NE(w.rt().findPath("A"), nullptr);
    EXPECT_TRUE(w.logged("build index 7 is not in the build list (0..2)"));
    EXPECT_TRUE(w.logged("no scene called \"nowhere\""));
}

/// A content folder written by the test, one broken scene at a time.
struct BrokenContent : ::testing::Test, test::ContentFolder {
    BrokenContent() : test::ContentFolder("content") {
        write("prefabs/ok.json", R"({ "name": "Ok", "components": [ { "type": "Probe" } ] })");
        write(
            "scenes/part.json",
            R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe", "other": { "ref": "Nowhere" } } ] } ] })");
    }
    std::vector<std::string> problems(const std::string& sceneObjects) {
        scene(sceneObjects);
        return ContentFolder::problems(
            [](engine::Runtime& rt) { test::registerProbes(rt.registry()); });
    }
};

TEST_F(BrokenContent, EachProblemNamesTheFileThePointerAndWhatWasExpected) {
    struct Case {
        std::string objects;
        std::string expected;
    };
    const Case cases[] = {
        {R"([ { "name": "A", "components": [ { "type": "Nope" } ] } ])",
         "scenes/s.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "lable": "x" } ] } ])",
         "scenes/s.json: /objects/0/components/0/lable: unknown field \"lable\" of Probe"},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "label": 3 } ] } ])",
         "scenes/s.json: /objects/0/components/0/label: expected a text"},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "other": { "ref": "Missing" } } ] } ])",
         "scenes/s.json: /objects/0/components/0/other: no object at \"Missing\""},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "targets": [ { "ref": "A" }, 5 ] } ] } ])",
         "scenes/s.json: /objects/0/components/0/targets/1: expected { \"ref\": \"path\" } or { "
         "\"asset\": \"prefabs/...\" }"},
        {R"([ { "name": "A", "position": [1, 2] } ])",
         "scenes/s.json: /objects/0/position: expected an array of 3 finite numbers"},
        {R"([ { "name": "A", "colour": 1 } ])",
         "scenes/s.json: /objects/0/colour: unknown key \"colour\" of an object"},
        {R"([ { "prefab": "prefabs/none" } ])", "prefabs/none.json: cannot be read"},
        {R"([ { "prefab": "prefabs/ok", "override": { "Quiet": {} } } ])",
         "scenes/s.json: /objects/0/override/Quiet: the prefab has no Quiet on its root"},
        {R"([ { "prefab": "../outside" } ])",
         "../outside: asset path must stay inside the content folder"},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "other": { "ref": "A#Quiet" } } ] } ])",
         "scenes/s.json: /objects/0/components/0/other: \"A\" has no Quiet"},
        {R"([ { "include": "prefabs/ok" } ])", "prefabs/ok.json: expected { \"objects\": [...] }"},
        {R"([ { "include": "scenes/part", "override": { "B#Probe": {} } } ])",
         "scenes/s.json: /objects/0/override/B#Probe: no Probe at \"B\""},
        {R"([ { "include": "scenes/part" } ])",
         "scenes/part.json: /objects/0/components/0/other: no object at \"Nowhere\""},
        {R"([ { "name": "A", "components": [ { "type": "Needy" } ] } ])",
         "scenes/s.json: /objects/0/components/0: required field \"other\" of Needy is not set"},
    };
    for (const Case& c : cases) {
        const auto found = problems(c.objects);
        EXPECT_NE(std::find(found.begin(), found.end(), c.expected), found.end())
            << "expected: " << c.expected << "\nfound:\n"
            << ::testing::PrintToString(found);
    }
}

TEST_F(BrokenContent, MalformedJsonAndBadBuildListAreReported) {
    write("scenes/s.json", R"({ "name": "s", "objects": [ )");
    {
        test::World w(dir());
        const auto errors = content().validateAll();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "scenes/s.json");
        EXPECT_NE(errors[0].message.find("invalid JSON"), std::string::npos);
    }
    write("build.json", R"({ "scene": [] })");
    test::World w(dir());
    const auto errors = content().validateAll();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].format(),
              "build.json: expected { \"scenes\": [ \"scenes/boot.json\", ... ] }");
}

TEST_F(BrokenContent, ASceneLoadedWithoutARequiredFieldLogsWhichOneIsMissing) {
    scene(R"([ { "name": "A", "components": [ { "type": "Needy" } ] } ])");
    test::World w(dir());
    test::registerProbes(w.rt().registry());
    content().setLogErrors(true);
    ASSERT_TRUE(content().attach());
    ASSERT_TRUE(w.rt().scenes().load(0));
    w.step();
    EXPECT_TRUE(w.logged(
        "scenes/s.json: /objects/0/components/0: required field \"other\" of Needy is not set"));
    EXPECT_TRUE(w.logged("Scene \"s\" could not be built"));
}

TEST_F(BrokenContent, ValidSceneHasNoProblemsAndRunsNothing) {
    test::JournalScope scope;
    const auto found = problems(
        R"([ { "name": "A", "components": [ { "type": "Probe", "other": { "ref": "A" } } ] } ])");
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_TRUE(scope.journal.lines.empty()) << "validation must not run game code";
}

}  // namespace
