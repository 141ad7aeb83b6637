#pragma once
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace app {

/// Checks the values and files of parsed options beyond their syntax; throws UsageError.
void checkOptions(const Options& options);

/// The build index `--scene` names when it is written in digits; nothing for a scene file.
/// An index too large for any build list reads as -1, which no list holds.
std::optional<int> sceneIndexOf(const std::string& scene);

}  // namespace app
