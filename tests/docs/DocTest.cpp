/*
 * Holds the documents listed in kDocs to the program and the source tree they describe. The known
 * commands and options come from running the built program with --help; regular expressions then
 * pick commands, options and paths out of the text, and each find is looked up. The last test
 * compares the module graph block in docs/architecture.md with the file the build writes. A new
 * document is covered by the first three tests once it is added to kDocs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Command.h"

namespace {

const std::filesystem::path kRoot = LONGSHOT_SOURCE_DIR;
const char* const kDocs[] = {"README.md", "docs/architecture.md"};

// A file that cannot be opened gives empty text and no error, so a caller that needs the file has
// to check for that.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Each command of `longshot --help` with the options it lists ("" holds the program's own).
std::map<std::string, std::set<std::string>> commandOptions() {
    const auto help = test::runCommand(std::string(LONGSHOT_BINARY) + " --help");
    std::map<std::string, std::set<std::string>> out;
    // Stays empty until the first command name is met, which files the options listed before it
    // under the program itself.
    std::string command;
    bool inCommands = false;
    std::istringstream lines(help.out);
    // Takes one long name per line, after an optional short form: a line that starts with blanks
    // and -h,--help gives --help.
    const std::regex option(R"(^\s+(?:-\w,)?(--[a-z][a-z-]*))");
    for (std::string line; std::getline(lines, line);) {
        if (line == "Subcommands:") inCommands = true;
        std::smatch m;
        // A command is a line holding nothing but a lower-case name at its very start, and it
        // counts only after the heading. Its entry in the map is made when its first option is
        // inserted.
        if (inCommands && std::regex_match(line, m, std::regex(R"(^([a-z][a-z-]*)$)")))
            command = m[1];
        else if (std::regex_search(line, m, option))
            out[command].insert(m[1]);
    }
    return out;
}

/// The command an option at `at` in `line` belongs to: the last `longshot CMD` or `./run CMD`
/// (which passes its options to the program's command of that name) before it; "" for none.
std::string commandBefore(const std::string& line, std::size_t at) {
    // Static because the function runs for each option found, and building a regex is costly.
    static const std::regex named(R"((?:longshot|\./run) ([a-z]+(?:-[a-z]+)*))");
    std::string command;
    // Later matches overwrite earlier ones. In the line longshot play, then ./run web --port 8000
    // the names start at 0 and 20 and the option at 30, so web is returned.
    for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it)
        if (std::size_t(it->position()) < at) command = (*it)[1];
    return command;
}

TEST(Docs, EveryLongshotCommandTheyNameExists) {
    const auto commands = commandOptions();
    // Stops here when the help text could not be parsed; otherwise each command in the documents
    // would be reported as missing.
    ASSERT_TRUE(commands.count("play")) << "longshot --help lists no commands";
    // The opening backtick is required, so the word longshot in running prose is not taken for a
    // command.
    const std::regex named(R"(`(?:build/)?longshot ([a-z]+(?:-[a-z]+)*))");
    for (const char* doc : kDocs) {
        // Needs a name of its own: the regex iterator points into this string while the loop runs.
        const std::string text = readFile(kRoot / doc);
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            EXPECT_TRUE(commands.count((*it)[1])) << doc << " names `longshot " << (*it)[1]
                                                  << "`, which longshot --help does not list";
    }
}

// `./run test` takes ctest's options and `--sanitize` of its own, `./run web` its `--port` and
// `--build-only`, and a web server started with python3 its own; those are not the program's.
bool belongsToAnotherTool(const std::string& line, const std::string& option) {
    // Judged on the whole line, so one mention of such a tool exempts each option beside it.
    return line.find("./run test") != std::string::npos ||
           line.find("./run web") != std::string::npos || line.find("ctest") != std::string::npos ||
           line.find("cmake") != std::string::npos || line.find("python3 ") != std::string::npos ||
           option == "--sanitize";
}

TEST(Docs, EveryOptionTheyNameIsListedByTheCommand) {
    const auto commands = commandOptions();
    // The union of all options, for lines that name no command the program knows.
    std::set<std::string> any;
    for (const auto& [command, options] : commands) any.insert(options.begin(), options.end());
    const std::regex option(R"((?:^|[\s`\[|(])(--[a-z][a-z-]*))");
    for (const char* doc : kDocs) {
        std::istringstream lines(readFile(kRoot / doc));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
                const std::string name = (*it)[1];
                // Group 1 is used because the full match may begin with the blank or bracket
                // before the option.
                const std::string command = commandBefore(line, std::size_t(it->position(1)));
                const auto known = commands.find(command);
                if (belongsToAnotherTool(line, name)) continue;
                // With a known command the option must be its own or one of the program's, kept
                // under the empty name. at throws when that entry is missing, so the help must
                // list at least one option ahead of its commands.
                const bool listed = known != commands.end() && !command.empty()
                                        ? known->second.count(name) || commands.at("").count(name)
                                        : any.count(name);
                EXPECT_TRUE(listed) << doc << ":" << number << " names " << name << " for "
                                    << (command.empty() ? "longshot" : "longshot " + command)
                                    << ", whose --help does not list it";
            }
        }
    }
}

TEST(Docs, EveryRepositoryPathTheyNameExists) {
    // A path from a top folder of the tree; placeholders (TARGET, NN, *) and build output are
    // not files of the tree.
    const std::regex path(
        R"((?:^|[\s`(\[])((?:engine|game|app|tests|tools|content|docs|host|bench|cmake|\.ci)/[A-Za-z0-9_./-]*))");
    // Checked after the trailing stops are cut, and anywhere in the path:
    // tests/levels/levelNN.input is skipped.
    const std::regex placeholder(R"(TARGET|NN|[*<]|\.\.\.)");
    for (const char* doc : kDocs) {
        const std::string text = readFile(kRoot / doc);
        for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
            std::string p = (*it)[1];
            while (!p.empty() && (p.back() == '.' || p.back() == ',')) p.pop_back();
            if (std::regex_search(p, placeholder)) continue;
            EXPECT_TRUE(std::filesystem::exists(kRoot / p))
                << doc << " names " << p << ", which is not in the tree";
        }
    }
}

TEST(Docs, TheModuleGraphIsTheOneTheBuildStates) {
    const std::string built = readFile(LONGSHOT_MODULE_GRAPH);
    ASSERT_FALSE(built.empty()) << LONGSHOT_MODULE_GRAPH
                                << " was not written by the configure step";
    const std::string doc = readFile(kRoot / "docs/architecture.md");
    // Both markers include their code fence, so the text between them is exactly the graph,
    // compared byte for byte with its final line break.
    const std::string open = "<!-- module graph: begin -->\n```\n";
    const std::string close = "```\n<!-- module graph: end -->";
    const auto from = doc.find(open);
    const auto to = doc.find(close);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to)
        << "docs/architecture.md has no module graph block";
    EXPECT_EQ(doc.substr(from + open.size(), to - from - open.size()), built)
        << "docs/architecture.md shows another module graph than the build's: run "
           "`cmake --build build --target module_graph_doc`";
}

}  // namespace
