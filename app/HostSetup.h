#pragma once
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Runtime;
}

namespace app {

/// Connects `runtime` to the host that `host` names (none, desktop or jvm) as the options say;
/// `window` tells whether a player can close the desktop host's panels. With a host
/// the game runs as on the device. False with `error` set when the host cannot start.
bool installHost(engine::Runtime& runtime, const std::string& host, const Options& options,
                 bool window, std::string& error);

}  // namespace app
