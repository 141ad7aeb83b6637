#pragma once
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Runtime;
}

namespace app {

/// Starts the Java host activity in an embedded VM and connects `runtime` to it through the JNI
/// bridge; false with `error` set when it cannot (and always in a build without Java).
bool installJvm(engine::Runtime& runtime, const Options& options, std::string& error);

}  // namespace app
