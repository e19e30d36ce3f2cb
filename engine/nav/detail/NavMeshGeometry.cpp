#include "engine/nav/detail/NavMeshGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Engine::Nav {

namespace {

// The six faces of a unit box, by corner index (bit 0: +x, bit 1: +y, bit 2: +z).
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};

/// Whether every axis of the placement maps onto one world axis (turns by quarter turns included).
bool IsAxisAligned(const Matrix4& m) {
    for (int c = 0; c < 3; ++c) {
        Vector3 axis = glm::abs(Vector3(m[c]));
        float largest = std::max(axis.x, std::max(axis.y, axis.z));
        if ((axis.x + axis.y + axis.z - largest) > largest * 1e-5f) return false;
    }
    return true;
}

}  // namespace

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size, bool walkable) {
    AddBox(Matrix4(1.0f), center, size, walkable);
}

void NavMeshGeometry::AddBox(const Matrix4& toWorld, Vector3 center, Vector3 size, bool walkable) {
    Vector3 corners[8];
    Vector3 mid(0);
    for (int i = 0; i < 8; ++i) {
        Vector3 local =
            center + size * Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        corners[i] = Vector3(toWorld * Vector4(local, 1.0f));
        mid += corners[i] * 0.125f;
    }
    ++_boxCount;
    Vector3 lo = corners[0], hi = corners[0];
    for (const Vector3& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    if (walkable) {
        _min = _walkableCount == 0 ? lo : glm::min(_min, lo);
        _max = _walkableCount == 0 ? hi : glm::max(_max, hi);
        ++_walkableCount;
    }
    if (IsAxisAligned(toWorld)) {
        _boxes.push_back({lo, hi, walkable});
        return;
    }
    int base = static_cast<int>(_vertices.size() / 3);
    for (const Vector3& c : corners) _vertices.insert(_vertices.end(), {c.x, c.y, c.z});
    for (const auto& face : kFaces) {
        for (int t = 0; t < 2; ++t) {
            int a = face[0], b = face[t + 1], c = face[t + 2];
            // Wind every triangle so that its normal points away from the box's middle, whatever
            // mirroring the placement applies.
            Vector3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
            if (glm::dot(n, (corners[a] + corners[b] + corners[c]) / 3.0f - mid) < 0) std::swap(b, c);
            _triangles.insert(_triangles.end(), {base + a, base + b, base + c});
            _walkable.push_back(walkable ? 1 : 0);
        }
    }
}

void NavMeshGeometry::Clear() {
    _vertices.clear();
    _triangles.clear();
    _walkable.clear();
    _boxes.clear();
    _walkableCount = 0;
    _boxCount = 0;
    _min = _max = Vector3(0);
}

}  // namespace Engine::Nav
