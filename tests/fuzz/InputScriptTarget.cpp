/*
 * Parses arbitrary bytes as an input script and traps if an action's time is below the one before
 * it, while equal times pass.
 */
#include <string_view>

#include "engine/input/InputScript.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

int inputScript(const std::uint8_t* data, std::size_t size) {
    const engine::InputScript script = engine::parseInputScript(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.input");
    double last = 0;
    for (const auto& a : script.actions) {
        if (a.time < last) __builtin_trap();  // times never go backwards
        last = a.time;
    }
    return 0;
}

}  // namespace fuzz
