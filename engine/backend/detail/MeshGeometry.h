#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/media/MeshRenderer.h"

namespace engine {

/// One corner of a lit mesh.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

/// Indexed triangles of a built-in mesh.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// The triangles of `kind` in the sizes of `MeshRenderer::localBounds`, with outward unit
/// normals; every triangle (a, b, c) has cross(b - a, c - a) pointing out of the surface.
MeshData buildMesh(MeshKind kind);

}  // namespace engine
