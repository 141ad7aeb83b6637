#pragma once
#include "app/CommandLine.h"

namespace app {

/// `longshot play`: runs the game; returns the process exit code.
int play(const Options& options);
/// `longshot validate`: checks every scene and prefab; returns the process exit code.
int validate(const Options& options);

}  // namespace app
