// A triangle mesh on the CPU: positions, normals and indices. The renderer uploads it on first use;
// game code reads the vertex positions (platforms measure themselves from them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

/// Axis-aligned box given by centre and size.
struct Bounds {
    Vector3 center{0};
    Vector3 size{0};
    Vector3 Min() const { return center - size * 0.5f; }
    Vector3 Max() const { return center + size * 0.5f; }
};

/// Triangles are counter-clockwise when seen from their front in a right-handed sense, that is
/// cross(b - a, c - a) points along the outward normal. The renderer's left-handed view flips that
/// on screen, so it treats clockwise screen triangles as front faces.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::string description, std::vector<Vector3> positions, std::vector<Vector3> normals,
         std::vector<uint32_t> indices);

    /// The asset description the mesh was made from ("box 12x0.5x20").
    const std::string& Description() const { return _description; }
    /// Vertex positions in the mesh's local space.
    const std::vector<Vector3>& Vertices() const { return _positions; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    size_t TriangleCount() const { return _indices.size() / 3; }
    /// The box around all vertices, computed once.
    const Bounds& LocalBounds() const { return _bounds; }

private:
    std::string _description;
    std::vector<Vector3> _positions;
    std::vector<Vector3> _normals;
    std::vector<uint32_t> _indices;
    Bounds _bounds;
};

}  // namespace Engine::Render
