/*
 * Validates the content in a fresh runtime and reports through the exit code: each problem goes to
 * stderr with code 1, or a summary goes to stdout with code 0.
 */
#include <iostream>

#include "app/Commands.h"
#include "app/Setup.h"
#include "engine/content/Content.h"

namespace app {

int validate(const Options& options) {
    engine::Runtime runtime;
    installAll(runtime, options.content);
    auto& content = *runtime.service<engine::Content>();
    const auto errors = content.validateAll();
    for (const auto& e : errors) std::cerr << e.format() << '\n';
    if (!errors.empty()) {
        std::cerr << "longshot validate: " << errors.size()
                  << (errors.size() == 1 ? " problem" : " problems") << " in "
                  << options.content.string() << '\n';
        return 1;
    }
    // The count is the length of the build list; only exactly 1 takes the singular, so an empty
    // list prints "0 scenes".
    const std::size_t n = runtime.scenes().buildList().size();
    std::cout << "longshot validate: " << n << (n == 1 ? " scene" : " scenes")
              << " and their prefabs in " << options.content.string() << " are valid\n";
    return 0;
}

}  // namespace app
