/*
 * Always fails, leaving the reason in `error` for the caller.
 */
#include "app/JvmHost.h"

namespace app {

bool installJvm(engine::Runtime&, const Options&, std::string& error) {
    error = "this build has no Java runtime (the browser build talks to the web host)";
    return false;
}

}  // namespace app
