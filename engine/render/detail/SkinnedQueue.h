// The CPU side of the frame's skinned draws, grouped for instanced skinning: every submitted mesh
// is one instance of the batch of its mesh, shadow flags and pass (opaque or blended), and every
// instance's joint palette is packed as three rows of an affine matrix per joint into one row list
// that the renderer uploads as a texture. A batch is one draw call per pass however many
// characters it holds. It holds no GL state, so it can be built and measured without a context;
// it keeps its memory from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace Engine::Render {

class SkinnedMesh;

/// One skinned copy of a mesh: its colour and where its palette starts in the rows. Uploaded as
/// per-instance vertex attributes.
struct SkinnedInstance {
    Color color{1, 1, 1, 1};
    uint32_t firstRow = 0;
};
static_assert(sizeof(SkinnedInstance) == 20, "SkinnedInstance is uploaded as a vec4 and a uint");

struct SkinnedBatch {
    const SkinnedMesh* mesh = nullptr;
    uint8_t shadows = ShadowCastAndReceive;
    bool transparent = false;    // some colour alpha below 1: blended, casts no shadow
    uint32_t firstInstance = 0;  // in Instances()
    uint32_t instanceCount = 0;
};

class SkinnedQueue {
public:
    void Begin();
    /// Queues a draw of `mesh` skinned by `jointCount` world-space joint matrices (joint world
    /// times inverse bind). The mesh must live until the frame is drawn. A palette larger than
    /// SkinnedMesh::kMaxJoints is cut to that size.
    void Submit(const SkinnedMesh& mesh, const Matrix4* joints, size_t jointCount, Color color,
                ShadowFlags shadows = ShadowCastAndReceive);
    /// Lays the frame's instances out batch by batch. Batches stand in the order their first draw
    /// was submitted (opaque and blended ones mixed: the renderer draws opaque ones first), the
    /// instances of a batch in submission order.
    void Finish();

    /// Valid after Finish.
    const std::vector<SkinnedBatch>& Batches() const { return _batches; }
    const std::vector<SkinnedInstance>& Instances() const { return _instances; }
    /// Every palette, three rows per joint.
    const std::vector<Vector4>& Rows() const { return _rows; }
    size_t DrawCount() const { return _draws.size(); }

private:
    struct Draw {
        uint32_t batch = 0;  // in _batches
        SkinnedInstance instance;
    };
    uint32_t BatchFor(const SkinnedMesh& mesh, uint8_t shadows, bool transparent);

    std::vector<Draw> _draws;
    std::vector<SkinnedBatch> _batches;
    std::vector<SkinnedInstance> _instances;
    std::vector<Vector4> _rows;
    uint32_t _lastBatch = 0;
};

}  // namespace Engine::Render
