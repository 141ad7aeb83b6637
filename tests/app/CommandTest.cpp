/*
 * Runs the built game as a separate process and judges it as a shell user would, by exit code,
 * printed output and the files it writes. Code 2 stands for a command line or input script that
 * cannot be used, 1 for content or a trace that fails, and 0 for a finished run. Each test has a
 * temporary folder for its input scripts, stores and traces, and changes to content are made in a
 * copy there. Gameplay is driven by timed input scripts and checked by searching the trace, which
 * holds one JSON object on each line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/ChestStartRun.h"
#include "tests/support/Command.h"
#include "tests/support/Files.h"
#include "tests/support/RewardedRun.h"
#include "tests/support/World.h"

namespace {

using Result = test::CommandResult;

Result run(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args);
}

using test::slurp;

struct CommandTest : ::testing::Test {
    // Must stay above dir, which refers to its path. Calling p with a name gives the path of that
    // name inside the folder as text, ready to be joined to a command line.
    test::TempFolder p{"longshot-cmd"};
    const std::filesystem::path& dir = p.path();
};

TEST_F(CommandTest, RealContentValidates) {
    const Result r = run("validate");
    EXPECT_EQ(r.code, 0) << r.out;
}

// Covers unknown words, missing and malformed values, numbers out of range, and options that are
// valid alone but not together, such as --ad-interval with the jvm host or --reward-answer with no
// host.
TEST_F(CommandTest, BadCommandLinesGiveOneLineAndExitTwo) {
    const char* cases[] = {"",
                           "fly",
                           "play --frames",
                           "play --frames ten",
                           "play --dt 0",
                           "play --seconds inf",
                           "play --screen 1280",
                           "validate --headless",
                           "play --host android",
                           "play --headless --platform MI",
                           "play --host none --reward-answer fail",
                           "play --host desktop --enable-ad yes",
                           "play --host desktop --reward-answer maybe",
                           "play --host desktop --reward-delay -1",
                           "play --host jvm --ad-interval 10",
                           "play --host desktop --ad-hold -1",
                           "play --host desktop --ad-hold nan",
                           "play --headless --ad-hold 3",
                           "play --host jvm --ad-hold 3"};
    for (const char* c : cases) {
        const Result r = run(c);
        EXPECT_EQ(r.code, 2) << c << "\n" << r.out;
        // With a start position of 0, rfind can match only at the very beginning, so this tests a
        // prefix: nothing may be printed before the message.
        EXPECT_EQ(r.out.rfind("longshot: ", 0), 0u) << c << "\n" << r.out;
    }
    // An ordinary file, so that --data-dir can be pointed at something that exists but is not a
    // folder.
    std::ofstream(dir / "file") << "x";
    // The reverse mistakes: a folder where a file is wanted, a missing file, and empty values. The
    // shell turns '' into an empty argument; without the quotes the option would have no value at
    // all.
    const std::pair<std::string, std::string> checked[] = {
        {"play --scene ''", "longshot: --scene needs a build index or a scene file"},
        {"play --input " + dir.string(),
         "longshot: --input " + dir.string() + " is a folder, not an input script"},
        {"play --input " + p("missing.input"),
         "longshot: --input " + p("missing.input") + " does not exist"},
        {"play --data-dir " + p("file"),
         "longshot: --data-dir " + p("file") + " is a file, not a folder"},
        {"play --trace " + dir.string(),
         "longshot: --trace " + dir.string() + " is a folder, not a file to write"},
        {"play --trace ''", "longshot: --trace needs a file, got \"\""},
    };
    for (const auto& [args, said] : checked) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_EQ(r.out.rfind(said, 0), 0u) << args << "\n" << r.out;
    }
}

TEST_F(CommandTest, AnIndexBeyondAnyBuildListOrAFileThatIsNoSceneStopsTheRun) {
    // The index is larger than 32 bits can hold, so finding it unchanged in the message shows that
    // it was not cut down to some other index on the way.
    const Result huge =
        run("play --headless --frames 2 --scene 99999999999 --data-dir " + p("data"));
    EXPECT_EQ(huge.code, 1) << huge.out;
    EXPECT_NE(huge.out.find("build index 99999999999 is not in the build list (0..26)"),
              std::string::npos)
        << huge.out;
    std::ofstream(dir / "notjson.json") << "this is not a scene";
    const Result bad =
        run("play --headless --frames 2 --scene " + p("notjson.json") + " --data-dir " + p("data"));
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find(p("notjson.json") + ": invalid JSON: "), std::string::npos) << bad.out;
    // A file that was not accepted as a scene must not be announced as one with index -1.
    EXPECT_EQ(bad.out.find("scene -1"), std::string::npos) << "the game must not start";
}

TEST_F(CommandTest, ABinaryInputScriptIsReportedWithoutItsRawBytes) {
    // The explicit length of 29 is needed because the text contains a zero byte, where a plain C
    // string would end; it counts up to "press" and leaves out the line break. The first byte is a
    // literal of its own since the E of "ELF" would otherwise be read as another hex digit.
    std::ofstream(dir / "binary.input", std::ios::binary) << std::string(
        "\x7f"
        "ELF\x02\x01\x1b[2J\x1b]0;title\x07\xff\xfe\0 press\n",
        29);
    const Result r =
        run("play --headless --frames 2 --data-dir " + p("data") + " --input " + p("binary.input"));
    EXPECT_EQ(r.code, 2) << r.out;
    // The message quotes only the first word, up to the space before "press", and writes each
    // unprintable byte as \x with two hex digits. The escape sequences in the script therefore
    // cannot clear the screen or set the title of a terminal.
    EXPECT_NE(r.out.find("binary.input:1: expected a time in seconds (a number, 0 or more) first, "
                         "got \"\\x7fELF\\x02\\x01\\x1b[2J\\x1b]0;title\\x07\\xff\\xfe\\x00\""),
              std::string::npos)
        << r.out;
    // The two bounds also catch bytes of 0x80 and above: where char is signed they are negative
    // and fail the first, and where it is unsigned they fail the second.
    for (char c : r.out)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "raw byte " << int(c) << " in\n"
                                                          << r.out;
}

TEST_F(CommandTest, AStoreWithABadValueKeepsTheOtherKeysAndAFolderForAStoreIsSaidSo) {
    std::filesystem::create_directories(dir / "data");
    // 4294967299 is 2^32 + 3, so cutting it to 32 bits would quietly store 3; the key must be
    // dropped instead. The good key beside it has to survive, which shows when the start button
    // leads to level 5.
    std::ofstream(dir / "data/prefs.json") << R"({ "level": 5, "sound": true, "big": 4294967299 })";
    std::ofstream(dir / "start.input") << "0.5 click Canvas/StartButton\n";
    const Result r =
        run("play --headless --seconds 1 --data-dir " + p("data") + " --input " + p("start.input"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene 5 level05"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("prefs.json: dropped the key \"sound\": expected a 32-bit integer, found true"),
        std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find("prefs.json: dropped the key \"big\": expected a 32-bit integer, found the "
                   "integer 4294967299, outside 32 bits"),
        std::string::npos)
        << r.out;

    // Creates prefs.json itself as a folder, not only the data folder around it.
    std::filesystem::create_directories(dir / "folder/prefs.json");
    const Result f = run("play --headless --frames 2 --data-dir " + p("folder"));
    EXPECT_EQ(f.code, 0) << f.out;
    EXPECT_NE(f.out.find("prefs.json: is a folder, not a regular file"), std::string::npos)
        << f.out;
    // One cause gets one message: the folder must not also be reported as text that fails to
    // parse.
    EXPECT_EQ(f.out.find("is not a JSON object"), std::string::npos) << f.out;
}

// Option and meaning of each option line of a help text, in order.
std::vector<std::pair<std::string, std::string>> helpRows(const std::string& help) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        // Option lines are indented by two spaces and start with a dash; headings and other text
        // are passed over.
        if (line.rfind("  -", 0) != 0) continue;
        // Two spaces in a row end the name, so single spaces inside it are kept. For "  -x N
        // text" the gap is at 6: the name is the 4 characters from 2, "-x N", and the meaning is
        // what follows.
        const auto gap = line.find("  ", 2);
        std::string name = line.substr(2, gap == std::string::npos ? gap : gap - 2), meaning;
        if (gap == std::string::npos)
            std::getline(in, meaning);  // a long name: the next line
        else
            meaning = line.substr(gap);
        // A meaning that is empty or all spaces finds no such character, and erasing up to npos
        // then leaves it empty.
        meaning.erase(0, meaning.find_first_not_of(' '));
        rows.push_back({name, meaning});
    }
    return rows;
}

TEST_F(CommandTest, TheReadmesOptionsTableIsWhatPlayHelpPrints) {
    const Result help = run("play --help");
    ASSERT_EQ(help.code, 0) << help.out;
    const auto printed = helpRows(help.out);
    // Guards the comparison below: if the help's layout changed and no rows were found, two empty
    // lists could still be equal.
    ASSERT_GT(printed.size(), 15u) << help.out;

    const std::string readme = slurp(std::filesystem::path(LONGSHOT_SOURCE_DIR) / "README.md");
    // The table is searched for from the play options' heading onwards, so a table of another
    // command cannot be taken. If the heading is missing, the inner search gives npos, the outer
    // one then finds nothing, and the assertion catches both.
    const auto table = readme.find("| option | meaning |", readme.find("`longshot play` options"));
    ASSERT_NE(table, std::string::npos);
    std::vector<std::pair<std::string, std::string>> documented;
    std::istringstream in(readme.substr(table));
    std::string line;
    // Passes over the heading row; the separator row follows.
    std::getline(in, line);
    std::getline(in, line);  // |---|---|
    // The first line that does not start with a bar and a space ends the table.
    while (std::getline(in, line) && line.rfind("| ", 0) == 0) {
        std::vector<std::string> cells;
        std::string cell;
        // Starts after the leading bar, and each later bar closes a cell. An escaped bar is text,
        // so a cell written as `--scene N\|FILE` is read as --scene N|FILE, without the backticks,
        // just as the help prints it.
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cell += '|';
                ++i;
            } else if (line[i] == '|') {
                cells.push_back(cell);
                cell.clear();
            } else if (line[i] != '`') {
                cell += line[i];
            }
        }
        ASSERT_EQ(cells.size(), 2u) << line;
        // Cuts one character from each end, so a cell must be padded with exactly one space on
        // both sides to match.
        for (auto& c : cells) c = c.substr(1, c.size() - 2);  // the spaces around the text
        documented.push_back({cells[0], cells[1]});
    }
    // Compares names, meanings and order, so a moved row fails as well as a changed one.
    EXPECT_EQ(documented, printed);

    const Result all = run("--help");
    ASSERT_EQ(all.code, 0) << all.out;
    // The general help must carry the same meanings, but its layout and order are left open.
    for (const auto& [name, meaning] : printed)
        EXPECT_NE(all.out.find(meaning), std::string::npos) << name << " is not in --help";
    for (const char* other : {"--scripts DIR", "TYPE"})
        EXPECT_NE(all.out.find(other), std::string::npos) << other;
}

TEST_F(CommandTest, AWrongOptionIsNamedWithWhatIsAccepted) {
    // Each text is matched as the start of the output, which lets a case stop in the middle of a
    // long list of accepted options.
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"play --bogus", "longshot: unknown option \"--bogus\" for play (expected --scene N|FILE"},
        {"validate --frames 3",
         "longshot: unknown option \"--frames\" for validate (expected "
         "--content DIR)"},
        {"fly",
         "longshot: unknown command \"fly\" (expected play, validate, bot, schema or new-level)"},
        {"play --frames", "longshot: --frames needs a value (--frames N)"},
        {"play --frames ten", "longshot: --frames expects a number, got \"ten\""},
        {"play --host android", "longshot: --host expects none, desktop or jvm, got \"android\""},
        {"bot --jobs 0", "longshot: --jobs must be at least 1, got 0"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.out.rfind(c.said, 0), 0u) << c.args << "\n" << r.out;
        // One line break in the output, so the message is not followed by a usage page.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line\n" << r.out;
    }
}

TEST_F(CommandTest, NumbersThatNeverEndAndEmptyPathsAreUsageErrors) {
    // Infinity, nan and very small steps are valid numbers to a parser but would give a run that
    // does not come to an end, so the range check has to refuse them. Nan needs care because each
    // ordered comparison with it is false. 4.9e-324 is above zero, yet far below the smallest step
    // of 0.0001.
    const struct {
        std::string args;
        std::string said;
    } cases[] = {
        {"play --seconds inf", "longshot: --seconds must be from 0 to 86400 seconds, got \"inf\""},
        {"play --seconds nan", "longshot: --seconds must be from 0 to 86400 seconds, got \"nan\""},
        {"play --seconds 1e9", "longshot: --seconds must be from 0 to 86400 seconds"},
        {"bot --seconds inf", "longshot: --seconds must be from 0 to 86400 seconds"},
        {"play --dt 1e-300", "longshot: --dt must be from 0.0001 to 1/3 of a second"},
        {"play --dt 4.9e-324", "longshot: --dt "},
        {"play --dt 0.5", "longshot: --dt must be from 0.0001 to 1/3 of a second, got \"0.5\""},
        {"play --dt -inf", "longshot: --dt must be from 0.0001 to 1/3 of a second"},
        {"play --data-dir ''", "longshot: --data-dir needs a folder, got \"\""},
        {"play --trace ''", "longshot: --trace needs a file, got \"\""},
        {"play --input ''", "longshot: --input needs a file, got \"\""},
        {"play --screenshot ''", "longshot: --screenshot needs a file, got \"\""},
        {"play --content ''", "longshot: --content needs a folder, got \"\""},
        {"bot --json ''", "longshot: --json needs a file, got \"\""},
        {"bot --scripts ''", "longshot: --scripts needs a folder, got \"\""},
        {"nonsense --help",
         "longshot: unknown command \"nonsense\" (expected play, validate, bot or schema)"},
        {"play --input /dev/zero", "longshot: --input /dev/zero is not a regular file"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.rfind(c.said, 0), 0u) << c.args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line\n" << r.out;
    }
    // The ends of the ranges are taken.
    for (const char* dt : {"0.0001", "0.3333"})
        EXPECT_EQ(
            run(std::string("play --headless --frames 1 --dt ") + dt + " --data-dir " + p("data"))
                .code,
            0)
            << dt;
}

TEST_F(CommandTest, ATraceThatCannotBeWrittenFailsTheRunWithOneLine) {
    // On Linux /dev/full opens normally and then fails writes with "no space left", so this
    // reaches the write error and not the check of the path.
    const Result r =
        run("play --headless --frames 30 --data-dir " + p("data") + " --trace /dev/full");
    // The command line was fine and the run itself failed, hence 1 and not 2.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("longshot play: the trace file /dev/full could not be written (No "
                         "space left on device); the trace is incomplete\n"),
              std::string::npos)
        << r.out;
}

TEST_F(CommandTest, SpecialFilesAreOneLineNeverAHang) {
    // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here. A
    // program that opened it before looking at its type would hang, and so would this test.
    ASSERT_EQ(::mkfifo(p("fifo").c_str(), 0600), 0);
    // The game's content with a FIFO for a clip, a picture, an animation, a text and a prefab.
    const auto copy = dir / "content";
    std::filesystem::copy(test::World::contentDir(), copy,
                          std::filesystem::copy_options::recursive);
    for (const char* file : {"audio/shoot.ogg", "sprites/scope.png", "animations/walk.json",
                             "prefabs/enemy_walker.json"}) {
        // mkfifo refuses a name that exists, so the copied file has to go first.
        std::filesystem::remove(copy / file);
        ASSERT_EQ(::mkfifo((copy / file).c_str(), 0600), 0) << file;
    }
    const Result v = run("validate --content " + copy.string());
    // Validation has to go on after the first odd file, since each of them must be named in the
    // output of this one run.
    EXPECT_EQ(v.code, 1) << v.out;
    for (const char* file : {"audio/shoot.ogg", "sprites/scope.png", "animations/walk.json",
                             "prefabs/enemy_walker.json"})
        EXPECT_NE(v.out.find(std::string(file) + ": is a FIFO, not a regular file"),
                  std::string::npos)
            << file << "\n"
            << v.out;
    // A FIFO or a device for the store: one line, and the run goes on without it.
    for (const char* odd : {"fifo-store", "zero-store"}) {
        std::filesystem::create_directories(dir / odd);
        // A link to the device stands in for creating one, which needs special rights. It also
        // means that the type reported must be that of the link's target.
        if (std::string(odd) == "zero-store")
            std::filesystem::create_symlink("/dev/zero", dir / odd / "prefs.json");
        else
            ASSERT_EQ(::mkfifo((dir / odd / "prefs.json").c_str(), 0600), 0);
        const Result r = run("play --headless --frames 5 --data-dir " + p(odd));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("prefs.json: is a "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(", not a regular file; starting with an empty store"),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(CommandTest, ProgressThatCannotBeKeptIsToldOnStandardError) {
    // Level 1 stores the chest's key once the briefing is touched away: the data folder
    // cannot take it.
    std::ofstream(dir / "plain") << "x";
    std::ofstream(dir / "touch.input") << "0.2 press 640 300\n0.3 release\n";
    const Result r = run("play --headless --scene 2 --seconds 2 --input " + p("touch.input") +
                         " --data-dir " + p("plain/data"));
    const std::string line = "Progress cannot be kept: no file can be made in " + p("plain/data") +
                             " (Not a directory); changes last only until the game ends\n";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    // The first and the last occurrence are the same one, so the line is printed once however
    // often the store is written. The check above rules out that both are missing.
    EXPECT_EQ(r.out.find(line), r.out.rfind(line)) << "told once\n" << r.out;
}

TEST_F(CommandTest, WithTheDesktopHostsEnableADFalseTheLevelStartOffersNoChest) {
    // Each row pairs the host options with whether the chest is expected at the start of the
    // level.
    test::checkChestStartRuns(
        LONGSHOT_BINARY, dir,
        {{"--host desktop --enable-ad false", false}, {"--host desktop --enable-ad true", true}});
}

TEST_F(CommandTest, SameArgumentsWriteTheSameTrace) {
    // The seed is fixed and the trace path is added at the end, so the two runs differ only in
    // where they write.
    const std::string args =
        "play --headless --frames 240 --seed 5 --data-dir " + p("data") + " --trace ";
    ASSERT_EQ(run(args + p("a.jsonl")).code, 0);
    // The first run may have left a store behind; the second must start from an empty one too, or
    // it could behave differently with the same arguments.
    std::filesystem::remove_all(dir / "data");
    ASSERT_EQ(run(args + p("b.jsonl")).code, 0);
    const std::string a = slurp(dir / "a.jsonl");
    // Two empty traces would be equal as well.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, slurp(dir / "b.jsonl"));
    EXPECT_NE(a.find(R"("ev":"scene","index":0)"), std::string::npos);
    // 240 frames end at 2.0 seconds, so the step used when --dt is not given is 1/120 of a second.
    EXPECT_NE(a.find(R"({"frame":240,"t":2.0,"rt":2.0,"ev":"end","reason":"frames"})"),
              std::string::npos)
        << a;
}

TEST_F(CommandTest, SecondsBoundTheRunInRealTime) {
    // 0.5 seconds in steps of 0.1 make 5 frames, which is the frame number looked for in the
    // trace.
    ASSERT_EQ(run("play --headless --seconds 0.5 --dt 0.1 --data-dir " + p("data") + " --trace " +
                  p("t.jsonl"))
                  .code,
              0);
    EXPECT_NE(slurp(dir / "t.jsonl").find(R"("frame":5,)"), std::string::npos);
}

TEST_F(CommandTest, BrokenContentStopsBothCommandsWithTheFileAndField) {
    // Each case breaks a copy of the content and returns the line that must name the fault.
    struct Case {
        const char* name;
        // Changes the copy it is given and returns the text the commands must print for that
        // change. The text is worked out where the break is made, as the place of the fault may
        // depend on the content.
        std::function<std::string(const std::filesystem::path& content)> breakIt;
    };
    const Case cases[] = {
        {"an unknown key",
         [](const std::filesystem::path& c) {
             std::ofstream(c / "scenes/boot.json")
                 << R"({ "name": "boot", "objects": [ { "name": "A", "colour": 1 } ] })";
             return std::string("scenes/boot.json: /objects/0/colour: unknown key \"colour\"");
         }},
        {"a level frame without its game-over panel",
         [](const std::filesystem::path& c) {
             const auto file = c / "scenes/shared/level_frame.json";
             auto j = nlohmann::json::parse(slurp(file));
             // Built from the indices found in the file, so the expected message stays right when
             // objects or components are moved about in the level frame.
             std::string pointer;
             for (std::size_t o = 0; o < j["objects"].size(); ++o) {
                 // Needed because operator[] on a json object that can be changed adds a missing
                 // key: looking for components on an object without them would write a null entry
                 // back to the file and give it a second fault.
                 if (!j["objects"][o].contains("components")) continue;
                 auto& components = j["objects"][o]["components"];
                 for (std::size_t k = 0; k < components.size(); ++k)
                     if (components[k]["type"] == "bulletcounter") {
                         components[k].erase("gameover");
                         pointer =
                             "/objects/" + std::to_string(o) + "/components/" + std::to_string(k);
                     }
             }
             std::ofstream(file) << j.dump(1);
             return "scenes/shared/level_frame.json: " + pointer +
                    ": required field \"gameover\" of bulletcounter is not set";
         }},
    };
    for (const Case& c : cases) {
        const auto copy = dir / "content";
        // A new copy for each case, so that the break made by the one before cannot be the one
        // reported.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(test::World::contentDir(), copy,
                              std::filesystem::copy_options::recursive);
        const std::string expected = c.breakIt(copy);
        // Both commands must refuse the same content with the same line; play must do so before it
        // loads the first scene.
        for (const std::string& cmd : std::vector<std::string>{
                 "validate", "play --headless --frames 1 --data-dir " + p("data")}) {
            const Result r = run(cmd + " --content " + copy.string());
            EXPECT_EQ(r.code, 1) << c.name << ": " << cmd << "\n" << r.out;
            EXPECT_NE(r.out.find(expected), std::string::npos) << c.name << "\n" << r.out;
            EXPECT_EQ(r.out.find("scene 0"), std::string::npos) << "the game must not start";
        }
    }
}

TEST_F(CommandTest, MoversWithoutARouteStandStillAndTheLevelStillPlays) {
    const auto copy = dir / "content";
    std::filesystem::copy(test::World::contentDir(), copy,
                          std::filesystem::copy_options::recursive);
    auto level = nlohmann::json::parse(slurp(copy / "scenes/level02.json"));
    // Pairs each prefab with the component on it whose "target" list is overridden with an empty
    // one.
    const std::pair<const char*, const char*> movers[] = {
        {"prefabs/enemy_walker", "Enemey"},
        {"prefabs/innocent_running", "innocentrun"},
        {"prefabs/car", "carmovement"},
        {"prefabs/moving_barrel", "barelmove"}};
    // Sets the four movers side by side at x = -6, -2, 2 and 6.
    float x = -6;
    for (auto [asset, type] : movers) {
        level["objects"].push_back({{"prefab", asset},
                                    {"name", std::string("Still") + type},
                                    {"position", {x, 0, 40}},
                                    {"override", {{type, {{"target", nlohmann::json::array()}}}}}});
        x += 4;
    }
    std::ofstream(copy / "scenes/level02.json") << level.dump(1);
    // An empty route has to count as valid content, or play would refuse the level before a mover
    // is ever updated.
    const Result v = run("validate --content " + copy.string());
    EXPECT_EQ(v.code, 0) << v.out;
    // 120 frames are one second at the standard step, time enough for the movers' updates to run
    // and not only for the scene to load.
    const Result r = run("play --headless --scene 2 --frames 120 --data-dir " + p("data") +
                         " --content " + copy.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene 2 level02"), std::string::npos) << r.out;
}

TEST_F(CommandTest, InputScriptThatCannotBeParsedStopsTheRunWithItsLineNumber) {
    // The fault is on the third line. The comment on the first line counts too, so the number
    // reported is the one an editor shows.
    std::ofstream(dir / "play.input") << "# warm up\n0.5 press 640 360\n0.6 tap 1 2\n";
    const Result r =
        run("play --headless --frames 10 --data-dir " + p("data") + " --input " + p("play.input"));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("play.input:3: unknown action \"tap\""), std::string::npos) << r.out;
    // The script is read before the boot scene starts, not when the time of the faulty line comes.
    EXPECT_EQ(r.out.find("scene 0"), std::string::npos);
}

TEST_F(CommandTest, FromBootThroughTheMenuIntoTheStoredLevelByAScriptedClick) {
    std::filesystem::create_directories(dir / "data");
    // Level 3 is stored in advance, so that reaching it shows the menu read the store; a first
    // start would lead to level 2.
    std::ofstream(dir / "data/prefs.json") << R"({ "level": 3 })";
    std::ofstream(dir / "start.input") << "0.5 click Canvas/StartButton\n";
    const Result r = run("play --headless --seconds 1 --data-dir " + p("data") + " --input " +
                         p("start.input") + " --trace " + p("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string t = slurp(dir / "t.jsonl");
    const auto boot = t.find(R"("ev":"scene","index":0,"name":"boot")");
    const auto menu = t.find(R"("ev":"scene","index":1,"name":"menu")");
    const auto level = t.find(R"("ev":"scene","index":3,"name":"level03")");
    // Asserted first, since npos is the largest value and a missing scene could otherwise pass one
    // of the order checks below.
    ASSERT_NE(boot, std::string::npos) << t;
    ASSERT_NE(menu, std::string::npos) << t;
    ASSERT_NE(level, std::string::npos) << t;
    EXPECT_LT(boot, menu);
    EXPECT_LT(menu, level);
    EXPECT_NE(t.find(R"("ev":"active","path":"Canvas/Loading","value":true)"), std::string::npos);
    EXPECT_NE(t.find(R"("ev":"audio","source":"NotDestroyGo","clip":"music")"), std::string::npos);
    EXPECT_NE(r.out.find("scene 3 level03"), std::string::npos) << r.out;
}

TEST_F(CommandTest, AScriptedPressDragAndReleaseInALevelFiresAShot) {
    // The first press and release only close the briefing. The second press opens the scope, the
    // move aims, and the release fires.
    std::ofstream(dir / "shot.input") << "# dismiss the briefing\n0.1 press 640 300\n0.2 release\n"
                                         "0.5 press 640 300\n0.6 move 60 -20\n0.7 release\n";
    const Result r = run("play --headless --scene 2 --seconds 1 --data-dir " + p("data") +
                         " --input " + p("shot.input") + " --trace " + p("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string t = slurp(dir / "t.jsonl");
    const auto scope = t.find(R"("ev":"active","path":"Rifle/RifleHUD/ScopeOverlay","value":true)");
    const auto shot = t.find(R"("ev":"audio","source":"Sound","clip":"shoot")");
    const auto spawn = t.find(R"("ev":"spawn","path":"Bullet","from":"prefabs/bullet")");
    ASSERT_NE(scope, std::string::npos) << t;
    ASSERT_NE(shot, std::string::npos) << t;
    ASSERT_NE(spawn, std::string::npos) << t;
    // The scope must open before the shot, as the shot comes from the release and not from the
    // press.
    EXPECT_LT(scope, shot);
    // Searches on from the end of the line with the first shot, so finding nothing means the press
    // that closed the briefing and the later release gave one shot between them.
    EXPECT_EQ(t.find("\"clip\":\"shoot\"", t.find('\n', shot)), std::string::npos) << "one shot";
}

TEST_F(CommandTest, SceneOutsideTheBuildListIsRefused) {
    const Result r = run("play --headless --frames 2 --scene 40 --data-dir " + p("data"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("build index 40 is not in the build list"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A player's run: the boot scene, the menu's start button, level 2 won with its script and the
// next level. The log is switched off once the ad facade is up, so nothing reaches the
// terminal at error level; the trace still holds what the boot scene wrote.
TEST_F(CommandTest, APlayersRunPrintsNoErrorLineAndTheTraceKeepsTheBootScenesLines) {
    // The store is empty, so the start button leads to level 2. The second press and release fire
    // the shot that wins it, the chest panel is closed at 3.0, and the click at 7.0 takes the win
    // panel's button to the next level.
    std::ofstream(dir / "run.input") << "0.5 click Canvas/StartButton\n"
                                        "1.2 press 900 200\n1.3 release\n"
                                        "2.0 press 640 300\n2.2 move 0 -21.6\n2.4 release\n"
                                        "3.0 click AdModule/ChestPanel_H/CloseButton\n"
                                        "7.0 click Canvas/Win/NextButton\n";
    const Result r = run("play --headless --seconds 8 --data-dir " + p("data") + " --input " +
                         p("run.input") + " --trace " + p("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("scene 3 level03"), std::string::npos) << "level 2 was won\n" << r.out;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    std::istringstream trace(slurp(dir / "t.jsonl"));
    int bootErrors = 0;
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line);
        // Adds 1 for each error-level line that was traced but not emitted. The order of the tests
        // matters: only log events are sure to have "level" and "emitted", and reading a missing
        // key from a constant json object is not allowed.
        bootErrors += e["ev"] == "log" && e["level"] == "error" && e["emitted"] == false;
    }
    EXPECT_GE(bootErrors, 1) << "the boot scene's error-level line is traced, not printed";
}

// The win interstitial is asked for in the frame of the kill, as the placements say; the
// desktop host shows it a hold of real time later, after the win panel.
TEST_F(CommandTest, TheDesktopHostShowsTheWinInterstitialAfterItsHoldAndAfterTheWinPanel) {
    std::ofstream(dir / "run.input") << "0.5 click Canvas/StartButton\n"
                                        "1.2 press 900 200\n1.3 release\n"
                                        "2.0 press 640 300\n2.2 move 0 -21.6\n2.4 release\n"
                                        "3.0 click AdModule/ChestPanel_H/CloseButton\n";
    // The run for 3.0 passes no option and so tests the default hold; the run for 0.0 sets it on
    // the command line.
    for (const double hold : {3.0, 0.0}) {
        const std::string option = hold > 0 ? "" : " --ad-hold 0";
        // Each run has a data folder of its own. With the first run's progress in the store, the
        // start button could lead past level 2 and the script's shot would no longer fit.
        const Result r = run("play --headless --host desktop --ad-interval 0" + option +
                             " --seconds 10 --data-dir " + p(hold > 0 ? "held" : "at-once") +
                             " --input " + p("run.input") + " --trace " + p("t.jsonl"));
        ASSERT_EQ(r.code, 0) << r.out;
        std::istringstream trace(slurp(dir / "t.jsonl"));
        // Optionals tell an event that did not come from one in frame 0. If an event comes more
        // than once, the last one is kept.
        std::optional<long> impact, request, waited, winPanel, shown;
        double requestedAt = 0, shownAt = 0;
        for (std::string line; std::getline(trace, line);) {
            const auto e = nlohmann::json::parse(line);
            const long frame = e["frame"];
            if (e["ev"] == "audio" && e["clip"] == "impact") impact = frame;
            if (e["ev"] == "host" && e["call"] == "ADShowChaPing")
                request = frame, requestedAt = e["rt"];
            if (e["ev"] == "hostPanel" && e["call"] == "ADShowChaPing" && e["action"] == "wait")
                waited = frame;
            if (e["ev"] == "active" && e["path"] == "Canvas/Win" && e["value"] == true)
                winPanel = frame;
            if (e["ev"] == "hostPanel" && e["call"] == "ADShowChaPing" && e["action"] == "show")
                shown = frame, shownAt = e["rt"];
        }
        // waited is left out here, because the run without a hold must not have it.
        ASSERT_TRUE(impact && request && winPanel && shown) << option;
        EXPECT_EQ(*request, *impact) << "the request stays in the kill frame";
        // The tolerance of 0.01 leaves room for one frame of 1/120, about 0.0083 seconds, as the
        // host can only act on a frame.
        EXPECT_NEAR(shownAt - requestedAt, hold, 0.01) << option;
        if (hold > 0) {
            // The wait is noted in the same frame as the request. Comparing the optionals
            // themselves also fails when no wait was traced.
            EXPECT_EQ(waited, request);
            EXPECT_GT(*shown, *winPanel) << "the advertisement comes after the win panel";
        } else {
            EXPECT_FALSE(waited) << "--ad-hold 0 shows it at once, as before";
            // Without a hold, the request and the advertisement both fall in the frame of the hit.
            EXPECT_EQ(*shown, *impact);
        }
    }
}

TEST_F(CommandTest, TheMenusFrameRateLineIsTracedAtErrorLevelButNotPrintedAsAnError) {
    // Started in the menu, the line comes before the facade switches the log off.
    const Result r = run("play --headless --scene 1 --frames 3 --data-dir " + p("data") +
                         " --trace " + p("t.jsonl"));
    ASSERT_EQ(r.code, 0) << r.out;
    // The line is marked as emitted in the trace, yet must not reach the terminal; the run from
    // the boot scene above instead sees its error lines marked as not emitted.
    EXPECT_EQ(r.out.find("强制设置帧率为120"), std::string::npos) << r.out;
    EXPECT_NE(slurp(dir / "t.jsonl")
                  .find(R"("ev":"log","level":"error","text":"强制设置帧率为120","emitted":true)"),
              std::string::npos);
}

TEST_F(CommandTest, TheDesktopHostAnswersAScriptedRewardedVideoAsItsOptionsSay) {
    // Each row holds the host options and the reply expected: a reward by default, a failure after
    // a delay of 2, and an empty text for the host that does not answer.
    test::checkRewardedVideoRuns(
        LONGSHOT_BINARY, dir,
        {{"--host desktop", "Reward", true},
         {"--host desktop --reward-answer fail --reward-delay 2", "fail", false},
         {"--host desktop --reward-answer never", "", false}});
}

// A start skips checking content found valid before, but never content changed since.
TEST_F(CommandTest, PlayChecksContentAgainOnlyAfterItChanged) {
    const auto copy = dir / "content";
    std::filesystem::copy(test::World::contentDir(), copy,
                          std::filesystem::copy_options::recursive);
    // The same command is used for every start, so only the content on disk can change the
    // outcome.
    const std::string play =
        "play --headless --frames 1 --data-dir " + p("data") + " --content " + copy.string();
    const auto boot = copy / "scenes/boot.json";
    // Kept to put back exactly the same bytes, so that the content found valid once returns
    // unchanged.
    const std::string original = slurp(boot);
    // The second round repeats the change when both the valid and the broken content have been
    // seen before, so a result remembered from the first round must not be given for the wrong
    // one.
    for (int round = 0; round < 2; ++round) {
        const Result fine = run(play);
        EXPECT_EQ(fine.code, 0) << fine.out;
        std::ofstream(boot) << R"({ "name": "boot", "objects": [ { "name": "A", "colour": 1 } ] })";
        const Result broken = run(play);
        EXPECT_EQ(broken.code, 1) << broken.out;
        EXPECT_NE(broken.out.find("unknown key \"colour\""), std::string::npos) << broken.out;
        std::ofstream(boot) << original;
    }
    // The scene was restored at the end of the last round, so the copy must be valid again for the
    // command whose whole task is checking.
    const Result validate = run("validate --content " + copy.string());
    EXPECT_EQ(validate.code, 0) << validate.out;
}

}  // namespace
