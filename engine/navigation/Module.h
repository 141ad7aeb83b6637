#pragma once

namespace engine {

class Runtime;

/// Registers NavMeshAgent and NavMeshSource and adds the NavMesh service.
void installNavigation(Runtime& runtime);

}  // namespace engine
