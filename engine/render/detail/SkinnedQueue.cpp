#include "engine/render/detail/SkinnedQueue.h"

#include <algorithm>

#include "engine/render/SkinnedMesh.h"

namespace Engine::Render {

void SkinnedQueue::Begin() {
    _draws.clear();
    _rows.clear();
}

void SkinnedQueue::Submit(const SkinnedMesh& mesh, const Matrix4* joints, size_t jointCount, Color color,
                          ShadowFlags shadows) {
    if (mesh.Indices().empty()) return;
    const size_t count = std::min<size_t>(jointCount, SkinnedMesh::kMaxJoints);
    SkinnedDraw d;
    d.mesh = &mesh;
    d.firstRow = static_cast<uint32_t>(_rows.size());
    d.jointCount = static_cast<uint32_t>(count);
    d.color = color;
    d.shadows = shadows;
    _draws.push_back(d);
    // The bottom row of an affine matrix is (0, 0, 0, 1): three rows carry it all.
    for (size_t j = 0; j < count; ++j) {
        const Matrix4& m = joints[j];
        for (int r = 0; r < 3; ++r) _rows.emplace_back(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
}

}  // namespace Engine::Render
