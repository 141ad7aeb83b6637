#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavGeometry.h"

namespace engine::detail {

/// A built mesh as Detour's tile data (empty: nothing walkable), with the build's error.
struct BuiltNavMesh {
    std::vector<unsigned char> tile;
    std::string error;
};

/// Meshes built in this process, by the geometry and settings they were built from: loading
/// the same level again, in this runtime or in a later one, does not rebuild its mesh.
class NavMeshCache {
  public:
    /// The mesh of `geometry` built with `settings`, built now when it is not kept yet.
    std::shared_ptr<const BuiltNavMesh> get(const NavGeometry& geometry,
                                            const NavMeshBuildSettings& settings);
    /// Forgets every kept mesh.
    void clear();
    /// Number of meshes built (not found kept) since the process began.
    std::size_t builds() const;
};

/// The process's mesh cache.
NavMeshCache& navMeshCache();

}  // namespace engine::detail
