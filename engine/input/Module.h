#pragma once

namespace engine {

class Runtime;

/// Adds the `Input` service and the `ScriptedInput` that tests, bots and --input scripts drive.
void installInput(Runtime& runtime);

}  // namespace engine
