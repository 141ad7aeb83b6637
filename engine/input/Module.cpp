/*
 * Registers `Input` first, because `ScriptedInput` takes a reference to it and adds a feeder
 * there.
 */
#include "engine/input/Module.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

void installInput(Runtime& runtime) {
    Input& input = runtime.addService<Input>(runtime);
    runtime.addService<ScriptedInput>(runtime, input);
}

}  // namespace engine
