/*
 * Turns the command line into one run of a subcommand, whose return value becomes the exit status.
 * Parsing comes first, then the option checks, then dispatch; a request for help, a usage error
 * and any other standard exception leave that path and are turned into text and a status.
 */
#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "engine/core/Printable.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const app::Options options =
            app::parseCommandLine(args, std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content");
        app::checkOptions(options);
        if (options.command == "validate") return app::validate(options);
        if (options.command == "bot") return app::bot(options);
        if (options.command == "schema") return app::schema(options);
        if (options.command == "new-level") return app::newLevel(options);
        return app::play(options);
    } catch (const app::HelpRequest& help) {
        std::cout << help.text;
        return 0;
    } catch (const app::UsageError& e) {
        std::cerr << "longshot: " << engine::printable(e.what, 400)
                  << " (longshot --help lists every option)\n";
        // Status 2 sets a usage error apart from other failures, which give 1.
        return 2;
    } catch (const std::exception& e) {
        // Nothing the user gives should get here; if it does, one line instead of an abort.
        std::cerr << "longshot: " << engine::printable(e.what(), 400) << '\n';
        return 1;
    }
}
