#include "engine/nav/detail/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Engine::Nav {

namespace {

// The voxel grid's side may not pass this many cells (a mistaken cell size would exhaust memory).
constexpr int kMaxGridSide = 4096;
constexpr unsigned short kWalkFlag = 1;

// Frees what Recast allocates, on every way out of Build.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
    }
};

/// Voxelises the axis-aligned boxes as the triangle rasteriser would: every cell the box overlaps
/// gets one span from its bottom (rounded down) to its top (rounded up), floor on a walkable box.
bool AddBoxes(rcContext* ctx, const NavMeshGeometry& geometry, const rcConfig& cfg, rcHeightfield& solid) {
    const float top = cfg.bmax[1] - cfg.bmin[1];
    for (const NavMeshGeometry::Box& b : geometry.Boxes()) {
        float y0 = b.min.y - cfg.bmin[1], y1 = b.max.y - cfg.bmin[1];
        if (y1 < 0 || y0 > top) continue;
        int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - cfg.bmin[0]) / cfg.cs)));
        int x1 = std::min(cfg.width - 1, static_cast<int>(std::ceil((b.max.x - cfg.bmin[0]) / cfg.cs)) - 1);
        int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - cfg.bmin[2]) / cfg.cs)));
        int z1 = std::min(cfg.height - 1, static_cast<int>(std::ceil((b.max.z - cfg.bmin[2]) / cfg.cs)) - 1);
        int lo = std::clamp(static_cast<int>(std::floor(std::max(0.0f, y0) / cfg.ch)), 0, RC_SPAN_MAX_HEIGHT);
        int hi =
            std::clamp(static_cast<int>(std::ceil(std::min(top, y1) / cfg.ch)), lo + 1, RC_SPAN_MAX_HEIGHT);
        auto smin = static_cast<unsigned short>(lo), smax = static_cast<unsigned short>(hi);
        unsigned char area = b.walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (!rcAddSpan(ctx, solid, x, z, smin, smax, area, cfg.walkableClimb)) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshGeometry& geometry, const NavigationSettings& s,
                                               std::string& error) {
    if (!geometry.HasWalkable()) {
        error = "no walkable geometry";
        return nullptr;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    // Half a voxel more than the radius, for the half voxel the floor's edges may gain.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs + 0.5f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;

    // The walkable box, with room round it for the erosion and above it for the agent.
    // The grid is laid on the world's: a floor top at a whole multiple of the cell height (y = 0
    // above all) gets its exact height, since a voxel's top is rounded up; an edge on a whole cell
    // crosses a voxel's middle, so the floor gains half a voxel on every side alike.
    auto gridStart = [](float v, float cell, float offset) {
        return (std::floor(v / cell) - 2.0f + offset) * cell;
    };
    Vector3 min = geometry.WalkableMin(), max = geometry.WalkableMax();
    Vector3 lo(gridStart(min.x, cfg.cs, -0.5f), gridStart(min.y, cfg.ch, 0.01f),
               gridStart(min.z, cfg.cs, -0.5f));
    Vector3 hi = max + Vector3(cfg.cs * 2, s.agentHeight + cfg.ch * 2, cfg.cs * 2);
    std::memcpy(cfg.bmin, &lo.x, sizeof cfg.bmin);
    std::memcpy(cfg.bmax, &hi.x, sizeof cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide) {
        error = "the walkable area is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells, above " + std::to_string(kMaxGridSide) + " a side: raise cellSize";
        return nullptr;
    }

    const std::vector<float>& verts = geometry.Vertices();
    const std::vector<int>& tris = geometry.Triangles();
    const int nv = static_cast<int>(verts.size() / 3), nt = geometry.TriangleCount();
    // Flat enough walkable faces become floor; obstacles and steep faces stay solid but unwalkable.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    for (int i = 0; i < nt; ++i)
        if (!geometry.Walkable()[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;

    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid ||
        !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return nullptr;
    }
    if (nt > 0 && !rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *p.solid,
                                        cfg.walkableClimb)) {
        error = "the geometry could not be voxelised";
        return nullptr;
    }
    if (!AddBoxes(&ctx, geometry, cfg, *p.solid)) {
        error = "out of memory for the voxels";
        return nullptr;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.compact = rcAllocCompactHeightfield();
    if (!p.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact)) {
        error = "the walkable area could not be compacted";
        return nullptr;
    }
    // Level floors are a few large flat rectangles: monotone partitioning cuts them into few regions
    // at a fraction of a distance field's cost.
    if (!rcBuildRegionsMonotone(&ctx, *p.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable area could not be split into regions";
        return nullptr;
    }
    p.contours = rcAllocContourSet();
    if (!p.contours ||
        !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours)) {
        error = "the walkable area's outlines could not be traced";
        return nullptr;
    }
    p.poly = rcAllocPolyMesh();
    if (!p.poly || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.poly)) {
        error = "the walkable area could not be cut into polygons";
        return nullptr;
    }
    if (p.poly->npolys == 0) {
        error = "nothing is left to walk on once the agent's radius, height and climb are taken off";
        return nullptr;
    }
    for (int i = 0; i < p.poly->npolys; ++i)
        p.poly->flags[i] = p.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = p.poly->verts;
    params.vertCount = p.poly->nverts;
    params.polys = p.poly->polys;
    params.polyAreas = p.poly->areas;
    params.polyFlags = p.poly->flags;
    params.polyCount = p.poly->npolys;
    params.nvp = p.poly->nvp;
    // No height detail: floors are flat boxes, so the polygons' own heights are exact, and Detour
    // triangulates the polygons itself (sampling the detail would cost a tenth of the build).
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    std::memcpy(params.bmin, p.poly->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, p.poly->bmax, sizeof params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the polygons could not be packed into a navigation tile (too many vertices?)";
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "the navigation tile could not be loaded";
        return nullptr;
    }
    return std::make_unique<NavMesh>(mesh, p.poly->npolys,
                                     Vector3(params.bmin[0], params.bmin[1], params.bmin[2]),
                                     Vector3(params.bmax[0], params.bmax[1], params.bmax[2]));
}

}  // namespace Engine::Nav
