#include <iostream>

#include "app/CommandLine.h"
#include "app/Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const app::Options options =
            app::parseCommandLine(args, std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content");
        if (options.command == "validate") return app::validate(options);
        if (options.command == "bot") return app::bot(options);
        if (options.command == "schema") return app::schema(options);
        return app::play(options);
    } catch (const app::UsageError& e) {
        std::cerr << "longshot: " << e.what << '\n' << app::usage();
        return 2;
    }
}
