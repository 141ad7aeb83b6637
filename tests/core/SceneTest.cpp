/*
 * Builds scenes and prefabs from JSON content and checks both the objects that come out and the
 * problem lines reported for content that cannot be used. SceneTest attaches the content the test
 * world opens by default, while BrokenContent writes a folder of its own. The tests attach before
 * they load, and a load only asks: the scene is swapped in by the next step. Validation reads the
 * same kind of files without running game code and gives a problem as file, JSON pointer where
 * there is one, and message.
 */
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
    // -1 stands for no active scene: load() has only noted the request, and the objects do not
    // exist before the step.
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
    // Paths reach nested and inactive objects: B/C is switched off in the file and is still found
    // and linked.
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
    // The old scene's object is gone before the new scene's wakes, though both happen in one step.
    EXPECT_LT(aGone, xAwake);
    // rfind with position 0 matches at the start of the line only, so this tests for the prefix
    // "a." without hitting labels that merely contain it.
    for (std::size_t i = aGone + 1; i < scope.journal.lines.size(); ++i)
        EXPECT_NE(scope.journal.lines[i].rfind("a.", 0), 0u) << scope.journal.lines[i];
    EXPECT_NE(w.rt().findPath("Keeper"), nullptr);
    // Ending in lateUpdate means Keeper was neither disabled nor destroyed by the switch.
    EXPECT_EQ(scope.journal.of("keeper").back(), "lateUpdate");
}

TEST_F(SceneTest, ObjectsThatNeverStartedGoWithTheirScene) {
    scenes().load(0);
    w.step();
    // Added between frames, these have woken but not started; the label is set after awake, so
    // only later steps are filed under it.
    for (int i = 0; i < 20; ++i) w.add<test::Probe>(w.create("Late")).label = "late";
    w.add<test::Quiet>(w.create("Kept"));
    w.rt().dontDestroyOnLoad(*w.rt().findPath("Kept"));
    scenes().load(1);  // the new objects have not reached their start step
    // The first step makes the switch; the second gives a start left over from the old scene the
    // chance to show up.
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
    // Thing1 overrides the label on its root and on its Part, while Thing2 keeps the prefab's own
    // "thing".
    EXPECT_EQ(t1->getComponent<test::Probe>()->label, "thing1");
    EXPECT_EQ(w.rt().findPath("Thing1/Part")->getComponent<test::Probe>()->label, "part1");
    EXPECT_EQ(t2->getComponent<test::Probe>()->label, "thing");
    // A reference written inside the prefab leads to the Part of the same instance, not to the
    // template's or the other instance's.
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
    // No name of the including file stands in front: objects of an included part are found as
    // roots of the scene.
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
    // The same pointer after the scene that used the prefab is gone: the template belongs to the
    // content, not to the scene, and can be instantiated again below.
    EXPECT_EQ(content().prefab("prefabs/thing"), tpl);
    EXPECT_TRUE(Ref<GameObject>(tpl));
    scenes().load(1);
    w.step();
    EXPECT_NE(w.rt().findPath("Thing1/Part"), nullptr);
}

TEST_F(SceneTest, UnknownIndexOrNameIsAnErrorAndTheSceneStays) {
    scenes().load(0);
    w.step();
    // The build list holds indices 0 to 2, so 7 and -1 fall outside; a refused load returns false
    // and logs an error.
    EXPECT_FALSE(scenes().load(7));
    EXPECT_FALSE(scenes().load(-1));
    EXPECT_FALSE(scenes().load("nowhere"));
    // A refused load must leave nothing pending: if it did, this step would carry it out.
    w.step();
    EXPECT_EQ(scenes().activeIndex(), 0);
    EXPECT_NE(w.rt().findPath("A"), nullptr);
    EXPECT_TRUE(w.logged("build index 7 is not in the build list (0..2)"));
    EXPECT_TRUE(w.logged("no scene called \"nowhere\""));
}

/// A content folder written by the test, one broken scene at a time.
struct BrokenContent : ::testing::Test, test::ContentFolder {
    BrokenContent() : test::ContentFolder("content") {
        // A prefab that loads, for cases that need one; the two files below each carry one fault,
        // a reference to a missing object and a required field left unset.
        write("prefabs/ok.json", R"({ "name": "Ok", "components": [ { "type": "Probe" } ] })");
        write(
            "scenes/part.json",
            R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe", "other": { "ref": "Nowhere" } } ] } ] })");
        write("scenes/needy.json",
              R"({ "objects": [ { "name": "N", "components": [ { "type": "Needy" } ] } ] })");
    }
    std::vector<std::string> problems(const std::string& sceneObjects) {
        scene(sceneObjects);
        return problemsAsWritten();
    }
    std::vector<std::string> problemsAsWritten() {
        // The checking runtime needs the probe types too, or a "Probe" in the content would be
        // reported as an unknown component type.
        return ContentFolder::problems(
            [](engine::Runtime& rt) { test::registerProbes(rt.registry()); });
    }
};

TEST_F(BrokenContent, EachProblemNamesTheFileThePointerAndWhatWasExpected) {
    struct Case {
        std::string objects;
        std::string expected;
    };
    // Some numbers lie just past what they must fit: 1e400 is beyond a double and stops the
    // parser, 1e39 is a finite double but beyond a float's 3.4e38, and 4294967299 is 2^32 + 3,
    // which cut to 32 bits would pass as layer 3. Pointers follow JSON Pointer escaping, with ~1
    // for a slash and ~0 for a tilde, so the key a/b~c becomes a~1b~0c. The escape character in a
    // key is printed as \x1b instead of raw.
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
        {"[ 1e400 ]", "scenes/s.json: invalid JSON: number overflow parsing '1e400'"},
        {R"([ { "name": "A", "position": [0, 1e39, 0] } ])",
         "scenes/s.json: /objects/0/position: expected an array of 3 finite numbers"},
        {R"([ { "name": "A", "layer": 4294967299 } ])",
         "scenes/s.json: /objects/0/layer: expected an integer"},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "\u001b[31mred": 1 } ] } ])",
         "scenes/s.json: /objects/0/components/0/\\x1b[31mred: unknown field "
         "\"\\x1b[31mred\" of Probe"},
        {R"([ { "name": "A", "components": [ { "type": "Needy" } ] } ])",
         "scenes/s.json: /objects/0/components/0: required field \"other\" of Needy is not set"},
        // Places noted while a part is read name the part; after it, the scene again.
        {R"([ { "include": "scenes/needy" }, { "name": "B", "components": [ { "type": "Needy" } ] } ])",
         "scenes/needy.json: /objects/0/components/0: required field \"other\" of Needy is not "
         "set"},
        {R"([ { "include": "scenes/needy" }, { "name": "B", "components": [ { "type": "Needy" } ] } ])",
         "scenes/s.json: /objects/1/components/0: required field \"other\" of Needy is not set"},
        {R"([ { "include": "scenes/part" }, { "name": "C", "components": [ { "type": "Probe", "other": { "ref": "Gone" } } ] } ])",
         "scenes/s.json: /objects/1/components/0/other: no object at \"Gone\""},
        {R"([ { "name": "A", "components": [ { "type": "Probe", "a/b~c": 1 } ] } ])",
         "scenes/s.json: /objects/0/components/0/a~1b~0c: unknown field \"a/b~c\" of Probe"},
    };
    for (const Case& c : cases) {
        const auto found = problems(c.objects);
        // One scene may give several lines, as scenes/needy beside B does, so the expected one is
        // searched for, but it must match in full.
        EXPECT_NE(std::find(found.begin(), found.end(), c.expected), found.end())
            << "expected: " << c.expected << "\nfound:\n"
            << ::testing::PrintToString(found);
    }
}

TEST_F(BrokenContent, AFieldWrittenAgainKeepsOnlyTheLastValueAndItsReferences) {
    write("scenes/part2.json", R"({ "objects": [
        { "name": "Q", "components": [ { "type": "Probe", "other": { "ref": "Q" },
                                          "targets": [ { "ref": "Q" } ] } ] },
        { "name": "R", "components": [ { "type": "Probe", "targets": [ { "ref": "Q" } ] } ] } ] })");
    write("prefabs/two.json", R"({ "name": "Two", "components": [ { "type": "Probe" } ] })");
    // Overrides of an included part, and two keys naming the same component of an instance:
    // the earlier value's references must not land in the later value.
    scene(R"([
        { "include": "scenes/part2", "override": {
            "Q#Probe": { "other": null, "targets": [ null, null ] },
            "R#Probe": { "targets": [ { "ref": "R" }, { "ref": "R" }, { "ref": "R" } ] } } },
        { "prefab": "prefabs/two", "name": "T", "override": {
            "#Probe": { "targets": [ { "ref": "Q" }, { "ref": "Q" }, { "ref": "Q" } ] },
            "Probe": { "targets": [ { "ref": "R" } ] } } } ])");
    EXPECT_TRUE(problemsAsWritten().empty()) << ::testing::PrintToString(problemsAsWritten());

    test::World w(dir());
    test::registerProbes(w.rt().registry());
    ASSERT_TRUE(content().attach());
    w.rt().scenes().load(0);
    w.step();
    auto probe = [&](const char* path) {
        return w.rt().findPath(path)->getComponent<test::Probe>();
    };
    GameObject* r = w.rt().findPath("R");
    EXPECT_FALSE(probe("Q")->other);
    // A null in the list keeps its place as an empty entry; the part's old reference to Q would
    // have reappeared at index 0.
    ASSERT_EQ(probe("Q")->targets.size(), 2u);
    EXPECT_FALSE(probe("Q")->targets[0]);
    EXPECT_FALSE(probe("Q")->targets[1]);
    ASSERT_EQ(probe("R")->targets.size(), 3u);
    for (auto& t : probe("R")->targets) EXPECT_EQ(t.get(), r);
    // "#Probe" and "Probe" both name the component on T's root. The later key's single R replaces
    // the three Qs of the earlier, whose references at indices 1 and 2 would lie outside the
    // one-element list.
    ASSERT_EQ(probe("T")->targets.size(), 1u);
    EXPECT_EQ(probe("T")->targets[0].get(), r);
}

TEST_F(BrokenContent, FilesBeyondTheLimitsOfRealContentAreReportedNotFollowed) {
    // Objects nested 20,000 deep: the first value past the limit is named by its pointer.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += R"({ "name": "N", "children": [ )";
    for (int i = 0; i < 20000; ++i) deep += " ] }";
    // A pointer of n segments names a value at depth n + 1, as the file's top-level object is
    // depth 1. With a limit of 64 the loop adds segments 1 to 63 to "/objects", alternating "/0"
    // and "/children", which makes 64 segments: the object at depth 65, the first one too deep.
    std::string pointer = "/objects";
    for (int segment = 1; segment < kMaxContentDepth; ++segment)
        pointer += segment % 2 ? "/0" : "/children";
    const auto nested = problems("[ " + deep + " ]");
    EXPECT_EQ(nested, std::vector<std::string>{"scenes/s.json: " + pointer +
                                               ": nested deeper than 64 arrays and objects"});

    // Trailing spaces are valid JSON, so the size is the one thing wrong; the padding alone is as
    // large as the limit, and the rest takes the file over it.
    const auto large = problems("[ ]" + std::string(kMaxContentFileBytes, ' '));
    EXPECT_EQ(large,
              std::vector<std::string>{
                  "scenes/s.json: is larger than 4 MiB, more than any scene or prefab needs"});

    std::filesystem::remove(dir() / "scenes/s.json");
    std::filesystem::create_directories(dir() / "scenes/s.json");
    EXPECT_EQ(problemsAsWritten(),
              std::vector<std::string>{"scenes/s.json: is a folder, not a regular file"});
    // The folder is empty, so remove() takes it away and the next scene can be written as a file
    // again.
    std::filesystem::remove(dir() / "scenes/s.json");

    // A chain of prefabs, each holding the next, deeper than any real prefab nests.
    for (int i = 0; i < 40; ++i)
        write("prefabs/chain" + std::to_string(i) + ".json",
              R"({ "name": "C", "children": [ { "prefab": "prefabs/chain)" + std::to_string(i + 1) +
                  R"(" } ] })");
    // Ends the chain with a prefab that exists, so its length is what gets reported and not a
    // missing file.
    write("prefabs/chain40.json", R"({ "name": "End" })");
    // chain0 to chain15 are the sixteen allowed to be loading at once; chain16 would be the
    // seventeenth and is named in the message.
    const auto chain = problems(R"([ { "prefab": "prefabs/chain0" } ])");
    EXPECT_NE(std::find(chain.begin(), chain.end(),
                        "prefabs/chain16.json: more than 16 prefabs each loading the next while "
                        "they load"),
              chain.end())
        << ::testing::PrintToString(chain);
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
    // The key is "scene" instead of "scenes". The scene file is still cut short, yet the build
    // list's problem comes first.
    write("build.json", R"({ "scene": [] })");
    test::World w(dir());
    const auto errors = content().validateAll();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].format(),
              "build.json: expected { \"scenes\": [ \"scenes/boot.json\", ... ] }");
}

TEST_F(BrokenContent, TheBuildListTakesEachScenesOwnTopLevelName) {
    struct Case {
        std::string scene;
        std::string name;  // empty: the build list is refused with `problem`
        std::string problem;
    };
    // The name must be a text at the top level: one inside an object or inside "name" itself does
    // not count, and of two the last wins, as "second" shows.
    const std::vector<Case> cases = {
        {R"({ "objects": [ { "name": "inner" } ], "name": "last" })", "last", ""},
        {R"({ "name": "first", "objects": [], "name": "second" })", "second", ""},
        {R"({ "name": { "name": "x" }, "objects": [] })", "",
         "scenes/s.json: /name: expected the scene's name"},
        {R"({ "objects": [ { "name": "inner" } ] })", "",
         "scenes/s.json: /name: expected the scene's name"},
        {R"([ { "name": "s" } ])", "", "scenes/s.json: /name: expected the scene's name"},
        {R"({ "name": "s", "objects": [ )", "", "scenes/s.json: invalid JSON: "},
    };
    for (const Case& c : cases) {
        write("scenes/s.json", c.scene);
        test::World w(dir());
        const bool attached = content().attach();
        EXPECT_EQ(attached, c.problem.empty()) << c.scene;
        if (attached) {
            ASSERT_EQ(w.rt().scenes().buildList().size(), 1u);
            EXPECT_EQ(w.rt().scenes().buildList()[0].name, c.name) << c.scene;
        } else {
            const auto& errors = content().errors();
            ASSERT_FALSE(errors.empty()) << c.scene;
            EXPECT_EQ(errors.back().format().rfind(c.problem, 0), 0u) << errors.back().format();
        }
    }
}

// Names known from an earlier check spare reading the scenes; a list they do not fit is read.
TEST_F(BrokenContent, KnownSceneNamesAreTakenAsGivenWhenTheyFitTheBuildList) {
    // Cut short on purpose: attaching with "known" can succeed only if this file is not parsed.
    write("scenes/s.json", R"({ "name": "written", "objects": [ )");
    {
        test::World w(dir());
        ASSERT_TRUE(content().attach({"known"}));
        ASSERT_EQ(w.rt().scenes().buildList().size(), 1u);
        EXPECT_EQ(w.rt().scenes().buildList()[0].name, "known");
        EXPECT_EQ(w.rt().scenes().buildList()[0].file, dir() / "scenes/s.json");
    }
    test::World w(dir());
    // Two names for a list of one scene do not fit, so the file is read after all and its broken
    // JSON makes attach() fail.
    EXPECT_FALSE(content().attach({"one", "two"}));
    ASSERT_FALSE(content().errors().empty());
    EXPECT_EQ(content().errors().back().format().rfind("scenes/s.json: invalid JSON: ", 0), 0u)
        << content().errors().back().format();
}

TEST_F(BrokenContent, EachRuntimeSeesTheFilesAsTheyAreNowThoughParsedFilesAreShared) {
    // Rewritten at once and at the same size, so time stamps and sizes cannot tell the edits.
    auto build = [&](const char* sceneName, const char* label, const char* prefabName) {
        write("scenes/s.json", std::string(R"({ "name": ")") + sceneName +
                                   R"(", "objects": [ { "name": "A", "components": [ { "type": )"
                                   R"("Probe", "label": ")" +
                                   label + R"(" } ] }, { "prefab": "prefabs/ok" } ] })");
        write("prefabs/ok.json", std::string(R"({ "name": ")") + prefabName +
                                     R"(", "components": [ { "type": "Probe" } ] })");
    };
    struct Case {
        const char *scene, *label, *prefab;
    };
    // The third round restores the first round's bytes, so a parse kept from the second must not
    // be served just because it is the newest.
    for (const Case& c :
         {Case{"s1", "one", "Ok"}, Case{"s2", "two", "Ko"}, Case{"s1", "one", "Ok"}}) {
        build(c.scene, c.label, c.prefab);
        test::World w(dir());
        test::registerProbes(w.rt().registry());
        ASSERT_TRUE(content().attach());
        EXPECT_EQ(w.rt().scenes().buildList().at(0).name, c.scene);
        ASSERT_TRUE(w.rt().scenes().load(0));
        w.step();
        ASSERT_NE(w.rt().findPath("A"), nullptr);
        EXPECT_EQ(w.rt().findPath("A")->getComponent<test::Probe>()->label, c.label);
        // The instance has no name in the scene, so it takes the prefab's: found as "Ok", then
        // "Ko", then "Ok".
        EXPECT_NE(w.rt().findPath(c.prefab), nullptr) << c.prefab;
    }

    // A file broken after it was read well is reported again at every reading.
    write("prefabs/ok.json", R"({ "name": "Ok", "components": [ { "type": "Probe" } ]  )");
    // The closing brace gave way to a space, so the file keeps the 55 bytes it had in the last
    // round; the parser runs out of input one past them, at column 56. The scene's own line
    // follows from it, at the entry that uses the prefab.
    const std::vector<std::string> expected{
        "prefabs/ok.json: invalid JSON: parse error at line 1, column 56: syntax error while "
        "parsing object - unexpected end of input; expected '}'",
        "scenes/s.json: /objects/1/prefab: prefab \"prefabs/ok\" could not be loaded"};
    // The second run would come back different if a failed parse were remembered without its
    // message.
    for (int run = 0; run < 2; ++run) EXPECT_EQ(problemsAsWritten(), expected) << "run " << run;
}

TEST_F(BrokenContent, ASceneLoadedWithoutARequiredFieldLogsWhichOneIsMissing) {
    scene(R"([ { "name": "A", "components": [ { "type": "Needy" } ] } ])");
    test::World w(dir());
    test::registerProbes(w.rt().registry());
    content().setLogErrors(true);
    // Attaching succeeds because the scene's name can be read; the missing field comes to light
    // when the step builds the scene.
    ASSERT_TRUE(content().attach());
    ASSERT_TRUE(w.rt().scenes().load(0));
    w.step();
    EXPECT_TRUE(w.logged(
        "scenes/s.json: /objects/0/components/0: required field \"other\" of Needy is not set"));
    EXPECT_TRUE(w.logged("Scene \"s\" could not be built"));
}

TEST_F(BrokenContent, ValidSceneHasNoProblemsAndRunsNothing) {
    // Opened before the check, so a step run by validation would be written down.
    test::JournalScope scope;
    const auto found = problems(
        R"([ { "name": "A", "components": [ { "type": "Probe", "other": { "ref": "A" } } ] } ])");
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    EXPECT_TRUE(scope.journal.lines.empty()) << "validation must not run game code";
}

}  // namespace
