// A built navigation mesh (one Detour tile) with the query object that searches it. Owned by the
// NavMeshSurface that built it; agents and game code reach it through the surface.
#pragma once

#include <DetourNavMesh.h>

#include <memory>

#include "engine/core/Math.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace Engine::Nav {

using PolyRef = dtPolyRef;

class NavMesh {
public:
    /// Takes ownership of `mesh`. Throws std::runtime_error when the query cannot be set up.
    NavMesh(dtNavMesh* mesh, int polygons, Vector3 boundsMin, Vector3 boundsMax);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int PolygonCount() const { return _polygons; }
    Vector3 BoundsMin() const { return _min; }
    Vector3 BoundsMax() const { return _max; }

    /// The nearest point on the mesh within `halfExtents` of `position`, or false when none is.
    bool FindNearest(Vector3 position, Vector3 halfExtents, Vector3& point, PolyRef* poly = nullptr) const;
    /// The nearest point anywhere on the mesh: searches growing boxes, so a point near the mesh is
    /// cheap and one far away costs a search of the whole tile. False only for an empty mesh.
    bool ClosestPoint(Vector3 position, Vector3& point, PolyRef* poly = nullptr) const;

    dtNavMesh& Detour() const { return *_mesh; }
    const dtNavMeshQuery& Query() const { return *_query; }
    const dtQueryFilter& Filter() const { return *_filter; }

private:
    dtNavMesh* _mesh;
    dtNavMeshQuery* _query;
    std::unique_ptr<dtQueryFilter> _filter;
    int _polygons;
    Vector3 _min, _max;
};

}  // namespace Engine::Nav
