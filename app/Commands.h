#pragma once
#include "app/CommandLine.h"

namespace app {

/// `longshot play`: runs the game; returns the process exit code.
int play(const Options& options);
/// `longshot validate`: checks every scene and prefab; returns the process exit code.
int validate(const Options& options);
/// `longshot bot`: plays every level headless through the input path with its winning script
/// and reports each outcome; returns 0 only when every level was won.
int bot(const Options& options);
/// `longshot schema`: lists the authored settings of component types with their authoring
/// labels, tooltips and group headers; returns the process exit code.
int schema(const Options& options);

}  // namespace app
