#pragma once
// The one way this module reaches the host activity; private to game/monetisation.
#include <string>

#include "game/hostrequests/HostRequests.h"

namespace hostcall {

/// Writes the request's log line (when it has one) to the debug log, then asks the current host
/// activity to run its method. Any failure is dropped here; returns whether the call reached
/// the host.
bool send(const HostRequest& request);
/// The same for a request with an argument: the log line is followed directly by `arg`.
bool send(const HostRequest& request, const std::string& arg);

}  // namespace hostcall
