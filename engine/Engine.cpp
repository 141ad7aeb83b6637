#include "engine/Engine.h"

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/Module.h"
#include "engine/media/Module.h"
#include "engine/navigation/Module.h"
#include "engine/physics/Module.h"
#include "engine/platform/Module.h"
#include "engine/ui/Module.h"

namespace engine {

void installEngine(Runtime& runtime, const std::filesystem::path& contentRoot) {
    runtime.addService<Content>(runtime, contentRoot);
    // One line per engine module, in the order their services must run each frame.
    installPlatform(runtime, contentRoot);
    installInput(runtime);
    installUi(runtime);
    installMedia(runtime);
    installPhysics(runtime);
    installNavigation(runtime);
}

}  // namespace engine
