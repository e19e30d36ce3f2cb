// A built navigation mesh (one tile) with the query object that searches it. Owned by the
// NavMeshSurface that built it; agents and game code reach it through the surface.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Engine::Nav {

/// A polygon of the mesh (0: none).
using PolyRef = unsigned int;

/// A way over the mesh: the first corners of the straight path from the start to the end.
struct NavPath {
    static constexpr int kMaxCorners = 16;
    std::array<Vector3, kMaxCorners> corners{};
    int cornerCount = 0;  // 0: no way was found
    /// The way reaches the end; otherwise it stops where the mesh leads no nearer to it.
    bool complete = false;
};

class NavMesh {
public:
    /// Takes ownership of `mesh`. Throws std::runtime_error when the query cannot be set up.
    NavMesh(dtNavMesh* mesh, int polygons, Vector3 boundsMin, Vector3 boundsMax);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int PolygonCount() const { return _polygons; }

    /// The nearest point on the mesh within `halfExtents` of `position`, or false when none is.
    bool FindNearest(Vector3 position, Vector3 halfExtents, Vector3& point, PolyRef* poly = nullptr) const;
    /// The nearest point anywhere on the mesh: searches growing boxes, so a point near the mesh is
    /// cheap and one far away costs a search of the whole tile. False only for an empty mesh.
    bool ClosestPoint(Vector3 position, Vector3& point, PolyRef* poly = nullptr) const;
    /// The way from `from` to `to`, each first moved to its closest point on the mesh: a search of
    /// a corridor of up to 128 polygons, then its first corners (the start first, the end last
    /// when there are few enough). Allocates nothing.
    NavPath FindPath(Vector3 from, Vector3 to) const;

    /// The mesh itself, for the crowd that walks on it.
    dtNavMesh& Detour() const { return *_mesh; }

private:
    dtNavMesh* _mesh;
    dtNavMeshQuery* _query;
    std::unique_ptr<dtQueryFilter> _filter;
    int _polygons;
    Vector3 _min, _max;
};

}  // namespace Engine::Nav
