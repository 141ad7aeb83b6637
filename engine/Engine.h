#pragma once
#include <filesystem>

namespace engine {

class Runtime;

/// Registers every engine component type and adds every engine service to `runtime`.
/// `contentRoot` is the content folder that scenes, prefabs and assets are read from.
void installEngine(Runtime& runtime, const std::filesystem::path& contentRoot);

}  // namespace engine
