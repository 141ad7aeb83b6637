#pragma once
#include <memory>
#include <string>

#include "engine/navigation/detail/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

class dtNavMesh;

namespace engine::detail {

struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshFree>;

/// Builds a single-tile Detour mesh from `geometry`: every polygon gets its area and the flag
/// bit 1 << area. Null when nothing walkable comes out, with `error` set when a step failed.
NavMeshPtr buildNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                        std::string& error);

}  // namespace engine::detail
