// The solids a navigation mesh is built from, in world space: walkable ones (their faces that are
// flat enough become floor) and obstacles (solids no agent may stand on or walk through). Boxes
// that stay axis-aligned in the world are kept as boxes, which voxelise far faster than their
// triangles; turned ones become triangles.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Engine::Nav {

class NavMeshGeometry {
public:
    struct Box {
        Vector3 min, max;
        bool walkable;
    };

    /// A box of full `size` around `center` in the space that `toWorld` places in the world.
    void AddBox(const Matrix4& toWorld, Vector3 center, Vector3 size, bool walkable);
    /// An axis-aligned box in world space.
    void AddBox(Vector3 center, Vector3 size, bool walkable);
    void Clear();

    /// x, y, z per vertex.
    const std::vector<float>& Vertices() const { return _vertices; }
    /// Three vertex indices per triangle, wound counter-clockwise seen from outside.
    const std::vector<int>& Triangles() const { return _triangles; }
    /// One flag per triangle.
    const std::vector<unsigned char>& Walkable() const { return _walkable; }
    int TriangleCount() const { return static_cast<int>(_walkable.size()); }
    /// The axis-aligned boxes, in world space.
    const std::vector<Box>& Boxes() const { return _boxes; }
    /// Boxes added, upright or turned.
    int BoxCount() const { return _boxCount; }
    bool HasWalkable() const { return _walkableCount > 0; }
    /// The box around the walkable triangles (empty when there are none).
    Vector3 WalkableMin() const { return _min; }
    Vector3 WalkableMax() const { return _max; }

private:
    std::vector<float> _vertices;
    std::vector<int> _triangles;
    std::vector<unsigned char> _walkable;
    std::vector<Box> _boxes;
    int _walkableCount = 0;
    int _boxCount = 0;
    Vector3 _min{0}, _max{0};
};

}  // namespace Engine::Nav
