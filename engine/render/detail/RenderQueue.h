// The CPU side of a frame: everything submitted for drawing, grouped into one batch per mesh,
// material, shadow flags and pass, ready for one instanced draw call each. It holds no GL state,
// so it can be built and measured without a context. Batches keep their memory from frame to
// frame; a steady scene allocates nothing per frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace Engine::Render {

struct RenderBatch {
    MeshId mesh;
    MaterialId material;
    uint8_t shadows = ShadowCastAndReceive;
    bool transparent = false;
    std::vector<InstanceData> instances;
    float sortDistance = 0;  // transparent batches: squared distance of the farthest instance
};

class RenderQueue {
public:
    /// Starts a frame: empties every batch (keeping its memory) and drops batches unused last frame.
    void Begin();
    /// Copies `count` instances into the batch of (mesh, material). Instances whose colour alpha is
    /// below 1, and all instances of a transparent material, go to the transparent pass.
    void Submit(MeshId mesh, MaterialId material, const InstanceData* data, size_t count,
                ShadowFlags shadows = ShadowCastAndReceive);
    void Submit(MeshId mesh, MaterialId material, const InstanceData& instance,
                ShadowFlags shadows = ShadowCastAndReceive) {
        Submit(mesh, material, &instance, 1, shadows);
    }
    /// Adds every enabled scene MeshRenderer (once per material of its list).
    void SubmitSceneRenderers();
    /// Orders the frame: opaque batches in submission order, then transparent ones far to near
    /// (their instances too), as seen from `cameraPosition`.
    void Finish(Vector3 cameraPosition);

    /// The non-empty batches in drawing order (valid after Finish).
    const std::vector<const RenderBatch*>& Ordered() const { return _ordered; }
    size_t InstanceCount() const { return _instanceCount; }

private:
    /// Index of the batch for the key, added when new (indices stay valid, references may not).
    uint32_t BatchFor(MeshId mesh, MaterialId material, uint8_t shadows, bool transparent);

    std::vector<RenderBatch> _batches;
    std::unordered_map<uint64_t, uint32_t> _lookup;
    std::vector<const RenderBatch*> _ordered;
    size_t _instanceCount = 0;
};

}  // namespace Engine::Render
