// The CPU side of the frame's skinned draws: one entry per mesh to draw, with its joint palette
// packed as three rows of an affine matrix per joint, ready to upload as one uniform array. It
// holds no GL state, so it can be built and measured without a context; it keeps its memory from
// frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace Engine::Render {

class SkinnedMesh;

struct SkinnedDraw {
    const SkinnedMesh* mesh = nullptr;
    uint32_t firstRow = 0;    // in Rows()
    uint32_t jointCount = 0;  // rows: 3 per joint
    Color color{1, 1, 1, 1};
    uint8_t shadows = ShadowCastAndReceive;
};

class SkinnedQueue {
public:
    void Begin();
    /// Queues a draw of `mesh` skinned by `jointCount` world-space joint matrices (joint world
    /// times inverse bind). The mesh must live until the frame is drawn. A palette larger than
    /// SkinnedMesh::kMaxJoints is cut to that size.
    void Submit(const SkinnedMesh& mesh, const Matrix4* joints, size_t jointCount, Color color,
                ShadowFlags shadows = ShadowCastAndReceive);

    const std::vector<SkinnedDraw>& Draws() const { return _draws; }
    const std::vector<Vector4>& Rows() const { return _rows; }

private:
    std::vector<SkinnedDraw> _draws;
    std::vector<Vector4> _rows;
};

}  // namespace Engine::Render
