/*
 * Turns navigation geometry into the bytes of a single Detour tile, and turns such bytes back into
 * a live mesh. The build runs Recast's stages in a fixed order: solid heightfield, compact
 * heightfield, contours, polygons, height detail, Detour data. Each Recast stage returns an owning
 * pointer that is null on failure, with the reason in the shared error string, so the build stops
 * at the first null. One rcConfig, derived once from the settings, feeds the stages. Area numbers
 * are shifted on the way into Recast and must be shifted back before the tile is made.
 */
#include "engine/navigation/detail/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace engine::detail {

namespace {

// Recast objects must go back through Recast's own free functions, not delete. With the function
// as part of the type, an early return on failure releases what was allocated up to then.
template <class T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using RcPtr = std::unique_ptr<T, RcFree<T, Free>>;

// Recast's walkable areas are 1..63: area a is stored as a + 1, so 0 stays "blocked".
unsigned char recastArea(int area) {
    // Area 3 becomes 4, for example. A blocked area still yields spans that take up room in the
    // heightfield, but they carry no walkable mark.
    return area == kNotWalkableArea ? RC_NULL_AREA : (unsigned char)(area + 1);
}

// True when the cell square overlaps the box's footprint (separating axes of both squares).
bool overlaps(const UprightBox& b, Vec2 cell, float halfCell) {
    const Vec2 d = cell - b.centre;
    // Half size of the box's bounding rectangle along world X and Z. A box with halves 2 and 1
    // turned by 45 degrees reaches 0.707 * 2 + 0.707 * 1, about 2.12, both ways.
    const Vec2 reach = glm::abs(b.axisX) * b.half.x + glm::abs(b.axisZ) * b.half.y;
    // Touching does not count as overlap, so a box that ends exactly on a cell border does not
    // claim the next cell.
    if (std::abs(d.x) >= reach.x + halfCell || std::abs(d.y) >= reach.y + halfCell) return false;
    for (int i = 0; i < 2; ++i) {
        const Vec2 axis = i == 0 ? b.axisX : b.axisZ;
        // The cell's half extent seen along the box's axis: halfCell when the axes line up, about
        // 1.41 * halfCell at 45 degrees. This second pair of axes rejects cells in the bounding
        // rectangle's corners that a turned box does not cover.
        const float cellReach = halfCell * (std::abs(axis.x) + std::abs(axis.y));
        if (std::abs(glm::dot(d, axis)) >= b.half[i] + cellReach) return false;
    }
    return true;
}

// Spans of an upright box, column by column, as rasterising its faces would give them.
bool fillBox(rcContext& ctx, rcHeightfield& hf, const UprightBox& b, int flagMergeThr) {
    const float cs = hf.cs, ch = hf.ch;
    const Vec2 reach = glm::abs(b.axisX) * b.half.x + glm::abs(b.axisZ) * b.half.y;
    // The column range is cut to the grid. A box wholly beside the grid leaves the first index
    // above the last, so the loops below do not run.
    const int x0 = std::max(0, int(std::floor((b.centre.x - reach.x - hf.bmin[0]) / cs)));
    const int x1 =
        std::min(hf.width - 1, int(std::floor((b.centre.x + reach.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, int(std::floor((b.centre.y - reach.y - hf.bmin[2]) / cs)));
    const int z1 =
        std::min(hf.height - 1, int(std::floor((b.centre.y + reach.y - hf.bmin[2]) / cs)));
    const float height = hf.bmax[1] - hf.bmin[1];
    const float lo = std::max(0.f, b.bottom - hf.bmin[1]);
    const float hi = std::min(height, b.top - hf.bmin[1]);
    // A box entirely below or above the grid adds no spans, which is a success and not an error.
    if (hi < 0.f || lo > height) return true;
    // The bottom rounds down and the top rounds up, and the span is at least one cell thick. With
    // ch 0.25 and lo = hi = 0.5, smin is 2 and smax is raised from 2 to 3, so a flat box still
    // leaves a surface.
    const int smin = std::clamp(int(std::floor(lo / ch)), 0, RC_SPAN_MAX_HEIGHT);
    const int smax = std::clamp(int(std::ceil(hi / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
    const unsigned char area = recastArea(b.area);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 cell(hf.bmin[0] + (float(x) + 0.5f) * cs,
                            hf.bmin[2] + (float(z) + 0.5f) * cs);
            if (!overlaps(b, cell, 0.5f * cs)) continue;
            // Where spans merge and their tops differ by at most flagMergeThr cells, Recast keeps
            // the larger area number. The call fails when no memory is left for a span.
            if (!rcAddSpan(&ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, area,
                           flagMergeThr))
                return false;
        }
    return true;
}

using Heightfield = RcPtr<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = RcPtr<rcContourSet, rcFreeContourSet>;
using PolyMesh = RcPtr<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail>;

// Detour takes at most DT_VERTS_PER_POLYGON (6) corners per polygon; with a larger value
// dtCreateNavMeshData would refuse the mesh.
constexpr int kMaxVertsPerPoly = 6;
// A detail sample distance under this share of the cell size would sample every cell: Recast
// then samples none.
constexpr float kMinDetailSampleOfCell = 0.9f;
// Recast rounds span tops up to the next cell: starting the grid just under a multiple of the
// cell height keeps level surfaces (y = 0, 1.5 ...) where they are instead of a cell up.
constexpr float kGridFloorUnderCell = 0.999f;

// The settings in Recast's units (cells), over the geometry's bounds.
rcConfig recastConfig(const NavGeometry& g, const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding leans towards the stricter side: height and radius go up, climb goes down. With
    // cells 0.3 wide and 0.25 high, a radius of 0.5 becomes 2 cells and a climb of 0.4 becomes 1
    // cell.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Region sizes are given in square world units and Recast counts cells: an area of 2 with a
    // cell size of 0.5 is 2 / 0.25 = 8 cells.
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist =
        s.detailSampleDistance < kMinDetailSampleOfCell * cfg.cs ? 0.f : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    g.bounds(cfg.bmin, cfg.bmax);
    // With ch 0.2 and a lowest point of 0, the floor lands at -0.1998. A surface at y = 0 is then
    // 0.999 cells up, rounds to 1 and comes out at 0.0002; with the floor a whole cell down, a
    // tiny float error could push it to 2.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - kGridFloorUnderCell) * cfg.ch;
    // Needs the bounds filled in above; it derives the number of columns along X and Z from them.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// The solid heightfield: the triangles, walkable where flat enough, then the upright boxes.
Heightfield rasterise(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg,
                      std::string& error) {
    const int nverts = int(g.verts.size() / 3);
    const int ntris = int(g.tris.size() / 3);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        error = "the level is too large for one heightfield";
        return nullptr;
    }
    // Triangles start out blocked. Recast then marks those that are flat enough, and the loop
    // below swaps that mark for the triangle's own area, so steep triangles stay blocked whatever
    // area they were given.
    std::vector<unsigned char> areas(std::size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                            ntris, areas.data());
    for (int i = 0; i < ntris; ++i) {
        const int area = g.areas[std::size_t(i)];
        if (areas[std::size_t(i)] != RC_NULL_AREA) areas[std::size_t(i)] = recastArea(area);
    }
    // A level made only of upright boxes has no triangles, which is valid, so the call is skipped
    // and cannot count as a failure.
    if (ntris > 0 && !rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(),
                                           areas.data(), ntris, *solid, cfg.walkableClimb)) {
        error = "rasterising the geometry failed";
        return nullptr;
    }
    // Boxes need no slope test because their tops are level. They share the merge threshold with
    // the triangles, so both kinds of geometry combine by the same rule.
    for (const UprightBox& b : g.boxes)
        if (!fillBox(ctx, *solid, b, cfg.walkableClimb)) {
            error = "filling the heightfield failed";
            return nullptr;
        }
    return solid;
}

// Leaves out the spans an agent cannot stand on, then compacts the rest and erodes it by the
// agent's radius.
CompactHeightfield walkableCells(rcContext& ctx, const rcConfig& cfg, rcHeightfield& solid,
                                 std::string& error) {
    // The order matters. This filter makes low steps above walkable ground walkable; the next two
    // then take away ledges and spots without enough headroom, including any that were just added.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    CompactHeightfield chf(rcAllocCompactHeightfield());
    // The compact field is made from the filtered spans, and erosion comes last so that it also
    // keeps the radius away from the edges the filters produced.
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "building walkable regions failed";
        return nullptr;
    }
    return chf;
}

// Partitions the walkable cells into regions and traces their outlines.
ContourSet regionContours(rcContext& ctx, const rcConfig& cfg, NavMeshPartition partition,
                          rcCompactHeightfield& chf, std::string& error) {
    // Watershed partitioning reads the distance field, so that must be built first; the monotone
    // variant works without it. The 0 is the border size: a single tile has no neighbours to
    // overlap with.
    const bool regions =
        partition == NavMeshPartition::Watershed
            ? rcBuildDistanceField(&ctx, chf) &&
                  rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)
            : rcBuildRegionsMonotone(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    if (!regions) {
        error = "building walkable regions failed";
        return nullptr;
    }
    ContourSet contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "tracing region contours failed";
        return nullptr;
    }
    return contours;
}

// Cuts the outlines into convex polygons that share vertices, which is the form Detour's tile data
// needs.
PolyMesh polygons(rcContext& ctx, const rcConfig& cfg, rcContourSet& contours, std::string& error) {
    PolyMesh poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, contours, cfg.maxVertsPerPoly, *poly)) {
        error = "building polygons failed";
        return nullptr;
    }
    return poly;
}

// Adds height samples inside the polygons, read from the compact heightfield, which therefore has
// to stay alive until this stage is over.
PolyMeshDetail heightDetail(rcContext& ctx, const rcConfig& cfg, const rcPolyMesh& poly,
                            const rcCompactHeightfield& chf, std::string& error) {
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, poly, chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        error = "building the height detail failed";
        return nullptr;
    }
    return detail;
}

// Our area numbers back from Recast's, each polygon flagged with the bit of its area.
void restoreAreas(rcPolyMesh& poly) {
    for (int i = 0; i < poly.npolys; ++i) {
        // Undoes recastArea: a stored 4 is area 3 again. Recast's own default mark,
        // RC_WALKABLE_AREA, was not made by that shift and is mapped separately.
        const int area = poly.areas[i] == RC_WALKABLE_AREA ? kWalkableArea : poly.areas[i] - 1;
        poly.areas[i] = (unsigned char)area;
        // Area 3 gets flag 8. Flags are 16 bits wide, so area 15 is the highest that still has a
        // bit.
        poly.flags[i] = (unsigned short)(1u << area);
    }
}

std::vector<unsigned char> detourTile(const rcPolyMesh& poly, const rcPolyMeshDetail& detail,
                                      const rcConfig& cfg, const NavMeshBuildSettings& s,
                                      std::string& error) {
    // Zeroed first, so what is not set below, such as off-mesh links and the tile's position and
    // layer, stays at none or 0.
    dtNavMeshCreateParams params{};
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyAreas = poly.areas;
    params.polyFlags = poly.flags;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // Detour wants these three in world units, so they come from the settings and not from the
    // cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "the mesh has too many vertices for one tile";
        return {};
    }
    // The buffer belongs to Detour's allocator. It is copied into a vector and released at once,
    // so callers need not know about dtFree.
    std::vector<unsigned char> tile(data, data + dataSize);
    dtFree(data);
    return tile;
}

}  // namespace

// Defined here because the header only forward-declares dtNavMesh.
void NavMeshFree::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

// An empty result has two meanings: with an empty error there was nothing to walk on, otherwise a
// stage failed.
std::vector<unsigned char> buildNavMeshData(const NavGeometry& g, const NavMeshBuildSettings& s,
                                            std::string& error) {
    error.clear();
    if (g.empty()) return {};
    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    const rcConfig cfg = recastConfig(g, s);
    Heightfield solid = rasterise(ctx, g, cfg, error);
    if (!solid) return {};
    CompactHeightfield chf = walkableCells(ctx, cfg, *solid, error);
    // The later stages read only the compact form, so the solid heightfield is dropped early to
    // lower peak memory.
    solid.reset();
    if (!chf) return {};
    ContourSet contours = regionContours(ctx, cfg, s.partition, *chf, error);
    if (!contours) return {};
    PolyMesh poly = polygons(ctx, cfg, *contours, error);
    if (!poly) return {};
    PolyMeshDetail detail = heightDetail(ctx, cfg, *poly, *chf, error);
    if (!detail) return {};
    // Must come before detourTile: Detour refuses a mesh without polygons, and an unwalkable level
    // would then be reported as an error.
    if (poly->npolys == 0) return {};
    // The tile copies areas and flags, so they have to be final before it is made.
    restoreAreas(*poly);
    return detourTile(*poly, *detail, cfg, s, error);
}

NavMeshPtr loadNavMesh(const std::vector<unsigned char>& tile, std::string& error) {
    error.clear();
    // An empty tile stands for a level with nothing walkable: the result is null but error stays
    // empty.
    if (tile.empty()) return nullptr;
    // Detour keeps and frees its own copy of the tile.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (!data) {
        error = "no memory for the mesh";
        return nullptr;
    }
    std::memcpy(data, tile.data(), tile.size());
    NavMeshPtr mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA a successful init hands the buffer to the mesh, which frees it along
    // with itself. After a failure no tile has taken it, so it is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, int(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour could not load the mesh";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine::detail
