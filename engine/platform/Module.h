#pragma once
#include <filesystem>

namespace engine {

class Runtime;

/// Adds the application facts, text resources (under `contentRoot`/resources) and the host.
void installPlatform(Runtime& runtime, const std::filesystem::path& contentRoot);

}  // namespace engine
