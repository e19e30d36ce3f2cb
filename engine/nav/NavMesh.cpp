#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <stdexcept>

namespace Engine::Nav {

namespace {
// Search nodes of the shared query: enough for the paths of a level of a few hundred polygons.
constexpr int kMaxQueryNodes = 2048;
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

}  // namespace Engine::Nav
