#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace Engine::Nav {

static_assert(std::is_same_v<PolyRef, dtPolyRef>, "PolyRef names Detour's polygon reference");

namespace {
// Search nodes of the shared query: enough for the paths of a level of a few hundred polygons.
constexpr int kMaxQueryNodes = 2048;
// The longest corridor a path search follows, in polygons.
constexpr int kMaxPathPolygons = 128;
}  // namespace

NavMesh::NavMesh(dtNavMesh* mesh, int polygons, Vector3 boundsMin, Vector3 boundsMax)
    : _mesh(mesh),
      _query(dtAllocNavMeshQuery()),
      _filter(std::make_unique<dtQueryFilter>()),
      _polygons(polygons),
      _min(boundsMin),
      _max(boundsMax) {
    if (!_query || dtStatusFailed(_query->init(_mesh, kMaxQueryNodes))) {
        dtFreeNavMeshQuery(_query);
        dtFreeNavMesh(_mesh);
        throw std::runtime_error("navigation mesh query could not be set up");
    }
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

bool NavMesh::FindNearest(Vector3 position, Vector3 halfExtents, Vector3& point, PolyRef* poly) const {
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(_query->findNearestPoly(&position.x, &halfExtents.x, _filter.get(), &ref, out)) ||
        !ref)
        return false;
    point = Vector3(out[0], out[1], out[2]);
    if (poly) *poly = ref;
    return true;
}

bool NavMesh::ClosestPoint(Vector3 position, Vector3& point, PolyRef* poly) const {
    // Beyond the mesh's box, nothing is nearer than what a search up to the far side finds.
    Vector3 far = glm::max(glm::abs(position - _min), glm::abs(position - _max)) + Vector3(1);
    Vector3 extents(1.0f, 2.0f, 1.0f);
    for (;;) {
        if (FindNearest(position, extents, point, poly)) return true;
        if (extents.x >= far.x && extents.y >= far.y && extents.z >= far.z) return false;
        extents = glm::min(extents * 4.0f, glm::max(far, extents));
    }
}

NavPath NavMesh::FindPath(Vector3 from, Vector3 to) const {
    NavPath path;
    Vector3 start, end;
    PolyRef startPoly = 0, endPoly = 0;
    if (!ClosestPoint(from, start, &startPoly) || !ClosestPoint(to, end, &endPoly)) return path;
    dtPolyRef polys[kMaxPathPolygons];
    int polyCount = 0;
    const dtStatus found = _query->findPath(startPoly, endPoly, &start.x, &end.x, _filter.get(), polys,
                                            &polyCount, kMaxPathPolygons);
    if (dtStatusFailed(found) || polyCount == 0) return path;
    float corners[NavPath::kMaxCorners * 3];
    unsigned char flags[NavPath::kMaxCorners];
    dtPolyRef cornerPolys[NavPath::kMaxCorners];
    int cornerCount = 0;
    if (dtStatusFailed(_query->findStraightPath(&start.x, &end.x, polys, polyCount, corners, flags,
                                                cornerPolys, &cornerCount, NavPath::kMaxCorners)))
        return path;
    for (int i = 0; i < cornerCount; ++i)
        path.corners[static_cast<size_t>(i)] = {corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]};
    path.cornerCount = cornerCount;
    // A corridor that ends short of the end's polygon: the end stands where nobody can walk to.
    path.complete = polys[polyCount - 1] == endPoly;
    return path;
}

}  // namespace Engine::Nav
