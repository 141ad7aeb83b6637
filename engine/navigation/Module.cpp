/*
 * Makes the navigation components known to the registry by name and creates the NavMesh service,
 * which agents look up in onEnable and navMesh() requires.
 */
#include "engine/navigation/Module.h"

#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine {

void installNavigation(Runtime& runtime) {
    Registry& r = runtime.registry();
    registerComponent<NavMeshAgent>(r, "NavMeshAgent");
    registerComponent<NavMeshSource>(r, "NavMeshSource");
    runtime.addService<NavMesh>(runtime);
}

}  // namespace engine
