/*
 * Checks the commands and pages a level author relies on: schema, new-level, validate and the
 * aiming bot, along with the two documents that describe them. The pages are compared with what
 * the program prints, so a change in either one alone fails a test. Tests that change content work
 * on a copy in a temporary folder and pass it with --content. The range test is the exception to
 * running the binary: it builds the runtime in this process and asks the content service directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/math/NumberText.h"
#include "game/Game.h"
#include "tests/support/Command.h"
#include "tests/support/Files.h"

namespace {

using Result = test::CommandResult;

const std::filesystem::path kSource(LONGSHOT_SOURCE_DIR);

Result run(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args);
}

using test::slurp;

struct AuthoringCommandsTest : ::testing::Test {
    // Declared before dir, which refers to this folder's path: members are initialised in the
    // order of their declaration.
    test::TempFolder folder{"longshot-author"};
    const std::filesystem::path& dir = folder.path();
    /// A copy of the game's content to change.
    std::filesystem::path contentCopy() {
        const auto content = dir / "content";
        std::filesystem::copy(kSource / "content", content,
                              std::filesystem::copy_options::recursive);
        return content;
    }
};

TEST_F(AuthoringCommandsTest, TheCommittedComponentReferenceIsWhatSchemaMarkdownPrints) {
    const auto out = dir / "components.md";
    // The shell sends the page to a file, so the bytes compared are the program's own and r.out
    // holds only what is left to explain a failure.
    const Result r =
        test::runCommand(std::string(LONGSHOT_BINARY) + " schema --markdown > " + out.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(slurp(kSource / "docs/components.md"), slurp(out))
        << "docs/components.md is stale: build/longshot schema --markdown > docs/components.md";
    const std::string page = slurp(out);
    for (const char* part : {"## Gun", "## AdModuleManager", "`ScopeFOV`", "`SetEnableAD`",
                             "`nextlevel`", "```json", "| `fillAmount` | number | `1` | 0 to 1 |"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(AuthoringCommandsTest, EveryListedRangeIsOneValidationKeeps) {
    // A range on the page is a promise: a value just outside it is a problem, its ends are not.
    resetGameState();
    engine::Runtime rt;
    app::installAll(rt, dir);
    int ranges = 0;
    for (const auto& [name, type] : rt.registry().types())
        for (const auto& f : type->fields) {
            if (!f->range()) continue;
            ++ranges;
            // Tries one below the range, its two ends and one above. For a range of 0 to 1 that is
            // -1, 0, 1 and 2, of which only -1 and 2 must be reported.
            for (double v : {f->range()->first - 1, f->range()->first, f->range()->second,
                             f->range()->second + 1}) {
                // An integer field gets a JSON integer; a value such as 3.0 could be refused for
                // its type and hide whether the range was checked.
                const nlohmann::json value = f->typeName() == "integer"
                                                 ? nlohmann::json(std::int64_t(v))
                                                 : nlohmann::json(v);
                const nlohmann::json component{{"type", name}, {f->name(), value}};
                // The smallest content that reaches the field: a build list with one scene,
                // holding one object with one component that sets only this field.
                std::ofstream(dir / "build.json") << R"({ "scenes": ["s.json"] })";
                std::ofstream(dir / "s.json")
                    << nlohmann::json{{"name", "s"},
                                      {"objects", {{{"name", "O"}, {"components", {component}}}}}}
                           .dump();
                // A new runtime for each value, so that validation starts from the files just
                // written and not from anything loaded for the value before.
                engine::Runtime check;
                app::installAll(check, dir);
                bool named = false;
                // Looks for the field's name instead of an empty list, because a component with
                // nothing else set may have other problems, such as required fields.
                for (const auto& e : check.service<engine::Content>()->validateAll())
                    named = named || e.format().find(f->name()) != std::string::npos;
                const bool inside = v >= f->range()->first && v <= f->range()->second;
                EXPECT_EQ(named, !inside) << name << "." << f->name() << " = " << v;
            }
        }
    // Without a lower bound the test would pass with nothing checked if fields stopped declaring
    // their ranges.
    EXPECT_GE(ranges, 5);
}

/// The worked example of docs/content.md: its one JSON block that is a whole scene.
std::string workedExample() {
    const std::string page = slurp(kSource / "docs/content.md");
    // The match begins at the fence, so the text after the next line break is the first line of
    // JSON; it runs up to the closing fence. A page without the block gives an empty string, which
    // the caller asserts against.
    const auto at = page.find("```json\n{\n \"name\": \"first_yard\"");
    if (at == std::string::npos) return "";
    const auto from = page.find('\n', at) + 1;
    return page.substr(from, page.find("```", from) - from);
}

TEST_F(AuthoringCommandsTest, ANewLevelAndTheWorkedExampleAreValidAndWonByTheAimingBot) {
    const auto content = contentCopy();
    // Kept to show later that --content sends every change to the copy.
    const std::string before = slurp(kSource / "content/build.json");
    const Result made = run("new-level rooftop_test --slot 5 --content " + content.string());
    ASSERT_EQ(made.code, 0) << made.out;
    EXPECT_NE(made.out.find("longshot play --scene 5 --content " + content.string()),
              std::string::npos)
        << made.out;
    EXPECT_EQ(slurp(kSource / "content/build.json"), before)
        << "the game's own content is left alone";
    EXPECT_FALSE(std::filesystem::exists(kSource / "content/scenes/rooftop_test.json"));
    auto build = nlohmann::json::parse(slurp(content / "build.json"));
    // The new scene takes the place of the old entry at index 5. The list keeps its 27 entries, so
    // the levels after it keep their build indices.
    EXPECT_EQ(build["scenes"][5], "scenes/rooftop_test.json");
    EXPECT_EQ(build["scenes"].size(), 27u);

    const std::string example = workedExample();
    ASSERT_FALSE(example.empty()) << "docs/content.md has no worked example";
    std::ofstream(content / "scenes/first_yard.json") << example;
    build["scenes"][6] = "scenes/first_yard.json";
    std::ofstream(content / "build.json") << build.dump(1);

    const Result valid = run("validate --content " + content.string());
    EXPECT_EQ(valid.code, 0) << valid.out;
    const auto json = dir / "aim.json";
    const Result aimed =
        run("bot --aim --content " + content.string() + " --json " + json.string());
    // Keyed by level, because only slots 5 and 6 are of interest here; the other levels' verdicts
    // are not judged.
    std::map<int, std::string> verdicts;
    for (const auto& report : nlohmann::json::parse(slurp(json)))
        verdicts[report["level"].get<int>()] =
            report["name"].get<std::string>() + " " + report["verdict"].get<std::string>();
    EXPECT_EQ(verdicts[5], "rooftop_test won") << aimed.out;
    EXPECT_EQ(verdicts[6], "first_yard won") << aimed.out;

    // The problem line the page shows is the one validate prints.
    std::string broken = example;
    // The 12 is the length of the text "range": 3.5 with its quotes. If the example loses that
    // text, replace throws and the test fails.
    broken.replace(broken.find("\"range\": 3.5"), 12, "\"range\": \"far\"");
    std::ofstream(content / "scenes/first_yard.json") << broken;
    const Result problem = run("validate --content " + content.string());
    EXPECT_NE(problem.out.find("scenes/first_yard.json: /objects/3/override/ExplosiveBarrel/range: "
                               "expected a number\n"),
              std::string::npos)
        << problem.out;
    EXPECT_NE(slurp(kSource / "docs/content.md")
                  .find("scenes/first_yard.json: "
                        "/objects/3/override/ExplosiveBarrel/range: "
                        "expected a number\n"),
              std::string::npos);
}

TEST_F(AuthoringCommandsTest, ANewLevelThatCannotBeIsOneLineAndChangesNothing) {
    const auto content = contentCopy();
    const std::string before = slurp(content / "build.json");
    // The slots 1 and 27 lie just outside the accepted 2 to 26. The two level names already in use
    // are refused with different messages, so both refusals are covered.
    const struct {
        std::string args;
        const char* said;
    } cases[] = {
        {"new-level ../escape --slot 5", "is not a level name"},
        {"new-level Big --slot 5", "is not a level name"},
        {"new-level fine --slot 1", "--slot must be a level's build index, from 2 to 26"},
        {"new-level fine --slot 27", "--slot must be a level's build index, from 2 to 26"},
        {"new-level fine", "--slot"},
        {"new-level level03 --slot 5", "is called \"level03\" already"},
        {"new-level level05 --slot 5", "exists; pick another name"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args + " --content " + content.string());
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.args << "\n" << r.out;
        // Exactly one line break means one line of output, with no usage text after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << "\n" << r.out;
    }
    // Compared after all the cases, so a change made by any one of them shows.
    EXPECT_EQ(slurp(content / "build.json"), before);
}

}  // namespace
