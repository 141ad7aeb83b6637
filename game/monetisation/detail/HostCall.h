#pragma once
// The one way this module reaches the host activity; private to game/monetisation.
#include <string>

namespace hostcall {

/// Writes `logLine` (when not null) to the debug log, then asks the current host activity to
/// run `method`. Any failure is dropped here; returns whether the call reached the host.
bool call(const char* logLine, const char* method);
/// The same with one Java string argument.
bool call(const char* logLine, const char* method, const std::string& arg);

}  // namespace hostcall
