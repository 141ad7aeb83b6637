/*
 * Hands openBackendModule straight to Backend::open, with no module loading step.
 */
#include "engine/backend/module/BackendModule.h"

namespace engine {

std::unique_ptr<Backend> openBackendModule(const WindowSettings& settings, std::string& error) {
    return Backend::open(settings, error);
}

}  // namespace engine
