/*
 * Registers the three platform services on the runtime and points the text resources at the
 * "resources" folder below the content root.
 */
#include "engine/platform/Module.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/platform/Resources.h"

namespace engine {

void installPlatform(Runtime& runtime, const std::filesystem::path& contentRoot) {
    runtime.addService<Application>(runtime);
    runtime.addService<Resources>(runtime, contentRoot / "resources");
    runtime.addService<Host>(runtime);
}

}  // namespace engine
