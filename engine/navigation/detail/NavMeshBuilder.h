#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/detail/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

class dtNavMesh;

namespace engine::detail {

struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshFree>;

/// Builds the data of a single-tile Detour mesh from `geometry`: every polygon gets its area
/// and the flag bit 1 << area. Empty when nothing walkable comes out, with `error` set when a
/// step failed.
std::vector<unsigned char> buildNavMeshData(const NavGeometry& geometry,
                                            const NavMeshBuildSettings& settings,
                                            std::string& error);
/// A Detour mesh of its own made from tile data; null (and `error`) when Detour refuses it.
NavMeshPtr loadNavMesh(const std::vector<unsigned char>& tile, std::string& error);

}  // namespace engine::detail
