#include "engine/render/detail/SkinnedQueue.h"

#include <algorithm>

#include "engine/render/SkinnedMesh.h"

namespace Engine::Render {

namespace {
constexpr float kOpaqueAlpha = 0.999f;
}

void SkinnedQueue::Begin() {
    _draws.clear();
    _batches.clear();
    _instances.clear();
    _rows.clear();
    _lastBatch = 0;
}

uint32_t SkinnedQueue::BatchFor(const SkinnedMesh& mesh, uint8_t shadows, bool transparent) {
    auto matches = [&](const SkinnedBatch& b) {
        return b.mesh == &mesh && b.shadows == shadows && b.transparent == transparent;
    };
    // A frame draws a few kinds of mesh, and one model's parts often in a row: the last batch
    // found is tried first, then the short list.
    if (_lastBatch < _batches.size() && matches(_batches[_lastBatch])) return _lastBatch;
    for (uint32_t i = 0; i < _batches.size(); ++i)
        if (matches(_batches[i])) return _lastBatch = i;
    SkinnedBatch b;
    b.mesh = &mesh;
    b.shadows = shadows;
    b.transparent = transparent;
    _batches.push_back(b);
    return _lastBatch = static_cast<uint32_t>(_batches.size() - 1);
}

void SkinnedQueue::Submit(const SkinnedMesh& mesh, const Matrix4* joints, size_t jointCount, Color color,
                          ShadowFlags shadows) {
    if (mesh.Indices().empty()) return;
    const size_t count = std::min<size_t>(jointCount, SkinnedMesh::kMaxJoints);
    const bool transparent = color.a < kOpaqueAlpha;
    // The depth map has no notion of partial cover: blended meshes cast no shadow.
    const auto flags = static_cast<uint8_t>(transparent ? shadows & ShadowReceive : shadows);
    Draw d;
    d.batch = BatchFor(mesh, flags, transparent);
    d.instance.color = color;
    d.instance.firstRow = static_cast<uint32_t>(_rows.size());
    _draws.push_back(d);
    // The bottom row of an affine matrix is (0, 0, 0, 1): three rows carry it all.
    for (size_t j = 0; j < count; ++j) {
        const Matrix4& m = joints[j];
        for (int r = 0; r < 3; ++r) _rows.emplace_back(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
}

void SkinnedQueue::Finish() {
    for (SkinnedBatch& b : _batches) b.instanceCount = 0;
    for (const Draw& d : _draws) ++_batches[d.batch].instanceCount;
    uint32_t first = 0;
    for (SkinnedBatch& b : _batches) {
        b.firstInstance = first;
        first += b.instanceCount;
        b.instanceCount = 0;
    }
    _instances.resize(_draws.size());
    for (const Draw& d : _draws) {
        SkinnedBatch& b = _batches[d.batch];
        _instances[b.firstInstance + b.instanceCount++] = d.instance;
    }
}

}  // namespace Engine::Render
