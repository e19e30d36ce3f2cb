/*
 * Validates a triangle mesh while constructing it, so later readers can follow its indices without
 * range checks, and measures its box once.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>

namespace Engine::Render {

Mesh::Mesh(std::string description, std::vector<Vector3> positions, std::vector<Vector3> normals,
           std::vector<uint32_t> indices)
    : _description(std::move(description)),
      _positions(std::move(positions)),
      _normals(std::move(normals)),
      _indices(std::move(indices)) {
    // The checks read the members because the parameters have already been moved from.
    if (_normals.size() != _positions.size())
        throw std::invalid_argument("mesh '" + _description + "': one normal per vertex expected");
    if (_indices.size() % 3 != 0)
        throw std::invalid_argument("mesh '" + _description + "': index count is not a multiple of 3");
    for (uint32_t i : _indices)
        if (i >= _positions.size())
            throw std::invalid_argument("mesh '" + _description + "': index out of range");
    if (_positions.empty()) return;
    // Starts inverted so the first vertex sets both corners; an empty mesh returned above and
    // keeps zero bounds.
    Vector3 lo(Math::MaxFloat), hi(-Math::MaxFloat);
    for (const Vector3& p : _positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace Engine::Render
