/*
 * Tests the input-script parser on single lines, on whole texts and on a file path, mostly by
 * tables of cases. parseScriptLine() gives an action, or nothing plus an error text; nothing with
 * an empty error means a line to skip. parseInputScript() runs over a whole text, puts the source
 * name and line number before an error and also checks that times do not go backwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/InputScript.h"

using namespace engine;
using Kind = ScriptAction::Kind;

namespace {

TEST(InputScriptLine, GoodLinesGiveTheirAction) {
    struct Case {
        const char* line;
        double time;
        Kind kind;
        Vec2 value;
        const char* path;
    };
    // The row at time 3 mixes leading spaces, a tab, runs of spaces and a trailing carriage
    // return, and its 1e2 reads as 100. The row after it shows that a click path keeps its inner
    // space but loses the trailing one.
    const Case cases[] = {
        {"0.5 press 640 360", 0.5, Kind::Press, {640.f, 360.f}, ""},
        {"0.6 move 12 -4", 0.6, Kind::Move, {12.f, -4.f}, ""},
        {"1.2 release", 1.2, Kind::Release, {0.f, 0.f}, ""},
        {"2.0 click Canvas/Win/NextButton", 2.0, Kind::Click, {0.f, 0.f}, "Canvas/Win/NextButton"},
        {"  3\tpress  0.25   1e2  \r", 3.0, Kind::Press, {0.25f, 100.f}, ""},
        {"0 click Canvas/Panel/Button Yes ",
         0.0,
         Kind::Click,
         {0.f, 0.f},
         "Canvas/Panel/Button Yes"},
        {"7 press -5 800", 7.0, Kind::Press, {-5.f, 800.f}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto a = parseScriptLine(c.line, error);
        ASSERT_TRUE(a.has_value()) << c.line << ": " << error;
        EXPECT_EQ(error, "");
        EXPECT_DOUBLE_EQ(a->time, c.time) << c.line;
        EXPECT_EQ(a->kind, c.kind) << c.line;
        EXPECT_EQ(a->value, c.value) << c.line;
        EXPECT_EQ(a->path, c.path) << c.line;
    }
}

TEST(InputScriptLine, BlankAndCommentLinesGiveNothing) {
    for (const char* line : {"", "   ", "\r", "# a comment", "   # indented 1 press 2 3"}) {
        // Filled beforehand, so the check below shows that the parser clears the error itself.
        std::string error = "stale";
        EXPECT_FALSE(parseScriptLine(line, error).has_value()) << line;
        EXPECT_EQ(error, "") << line;
    }
}

TEST(InputScriptLine, BadLinesSayWhatWasExpected) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A number has to fill its whole word, so 0.5s is refused, and it has to be finite, so inf and
    // nan are too. Action names are matched by case, as the Press row shows.
    const Case cases[] = {
        {"press 640 360", "expected a time in seconds (a number, 0 or more) first, got \"press\""},
        {"-1 release", "expected a time in seconds (a number, 0 or more) first, got \"-1\""},
        {"0.5s press 1 2", "expected a time in seconds (a number, 0 or more) first, got \"0.5s\""},
        {"inf release", "expected a time in seconds (a number, 0 or more) first, got \"inf\""},
        {"1", "expected an action after the time"},
        {"1 jump", "unknown action \"jump\" (expected press, move, release or click)"},
        {"1 Press 1 2", "unknown action \"Press\" (expected press, move, release or click)"},
        {"1 press 640", "expected \"<seconds> press X Y\" with two numbers"},
        {"1 press 640 360 7", "expected \"<seconds> press X Y\" with two numbers"},
        {"1 press x 360", "expected \"<seconds> press X Y\" with two numbers"},
        {"1 move 1", "expected \"<seconds> move DX DY\" with two numbers"},
        {"1 move 1 nan", "expected \"<seconds> move DX DY\" with two numbers"},
        {"1 release now", "expected nothing after \"release\""},
        {"1 click", "expected \"<seconds> click Path/To/Button\""},
        {"1 click   ", "expected \"<seconds> click Path/To/Button\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScriptLine(c.line, error).has_value()) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(InputScriptFile, ParsesEveryLineAndNamesWhereEachCameFrom) {
    const auto script = parseInputScript(
        "# warm up\n0.5 press 640 360\n\n0.6 move 12 -4\r\n1.2 release\n2.0 click Canvas/Win/Next",
        "play.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.actions.size(), 4u);
    EXPECT_EQ(script.actions[0].origin, "play.txt:2: 0.5 press 640 360");
    EXPECT_EQ(script.actions[1].origin, "play.txt:4: 0.6 move 12 -4");
    EXPECT_EQ(script.actions[3].origin, "play.txt:6: 2.0 click Canvas/Win/Next");
    // A text without actions is a valid script, not an error.
    EXPECT_TRUE(parseInputScript("", "empty.txt").ok());
}

TEST(InputScriptFile, FirstBadLineStopsWithFileAndLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0.5 press 1 2\n# fine\n0.7 tap 3 4\n0.9 release\n",
         "play.txt:3: unknown action \"tap\" (expected press, move, release or click)"},
        {"1.0 press 1 2\n0.5 release\n",
         "play.txt:2: time 0.5 is earlier than the line before (1)"},
        {"1 release extra", "play.txt:1: expected nothing after \"release\""},
    };
    for (const Case& c : cases) {
        const auto script = parseInputScript(c.text, "play.txt");
        EXPECT_FALSE(script.ok()) << c.text;
        EXPECT_EQ(script.error, c.error);
    }
    // Two actions at the same second are accepted, because only a smaller time counts as going
    // backwards.
    const auto same = parseInputScript("1 press 1 2\n1 release\n", "play.txt");
    EXPECT_TRUE(same.ok()) << "equal times keep their order";
}

TEST(InputScriptFile, MissingFileIsReported) {
    const auto script = readInputScript("/nonexistent/longshot/input.txt");
    EXPECT_EQ(script.error, "/nonexistent/longshot/input.txt: cannot be read");
}

}  // namespace
