#pragma once
// Floors: the least a program could do for the work the game does, run beside it by the benches.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

/// The build list of `content` read and parsed; the number of scenes it names (-1: unreadable).
int readBuildList(const std::filesystem::path& content);

/// Reads and parses the scene file `scene` of `content` and every content file it names, and
/// those name, once each (JSON parsed, other files read whole); the number of files read.
int parseSceneFiles(const std::filesystem::path& content, const std::filesystem::path& scene);

/// The instructions `args` runs as a process under callgrind, only those inside functions
/// matching `inside` when given; nothing when valgrind is not installed or the run fails.
std::optional<double> instructionsOf(const std::vector<std::string>& args,
                                     const std::string& inside = {});

}  // namespace bench
