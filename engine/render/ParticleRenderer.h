// Draws particle systems through the renderer's instancing: every live particle becomes one
// instance (a camera-facing quad, or the effect's mesh turning about its spin axis) carrying its
// colour over lifetime. Systems with the same mesh and material share a batch, so an effect
// material costs one draw call however many systems use it.
#pragma once

#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/RenderView.h"
#include "engine/render/detail/RenderQueue.h"

namespace Engine::Render {

class ParticleSystem;

class ParticleRenderer {
public:
    /// Submits every enabled particle system on an active object; billboards face `view`.
    /// Call once a frame between RenderQueue::Begin (Renderer::BeginFrame) and Render.
    static void SubmitAll(RenderQueue& queue, const RenderView& view);
    static void Submit(const ParticleSystem& system, RenderQueue& queue, const RenderView& view);
    /// Appends one instance per live particle of `system` as seen from `view`.
    static void BuildInstances(const ParticleSystem& system, const RenderView& view,
                               std::vector<InstanceData>& out);
    /// The mesh the system's particles are drawn with (a unit quad for billboards).
    static MeshId MeshOf(const ParticleSystem& system);
    /// The effect's material from the palette; the default material (with a warning, once) when
    /// the palette has no material of that name.
    static MaterialId MaterialOf(const ParticleSystem& system);
};

}  // namespace Engine::Render
