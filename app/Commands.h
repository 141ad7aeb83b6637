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
/// labels, tooltips and group headers, or with `--markdown` the reference of every type;
/// returns the process exit code.
int schema(const Options& options);
/// `longshot new-level`: writes a level scene from the shared level frame, gives it a build
/// index and says how to play it; returns the process exit code.
int newLevel(const Options& options);

}  // namespace app
