#pragma once
#include <filesystem>

namespace engine {
class Runtime;
}

namespace app {

/// Installs the engine and every game component type into `runtime`.
void installAll(engine::Runtime& runtime, const std::filesystem::path& content);

}  // namespace app
