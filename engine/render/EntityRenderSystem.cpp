/*
 * Gathers entities that have a Translation and a RenderMesh into instance batches and submits them
 * to the current renderer. Each update empties the batches, walks the matching chunks, builds one
 * matrix per entity and files it under its mesh, material and shadow setting. Batches persist
 * between updates, so their storage is reused.
 */
#include "engine/render/EntityRenderSystem.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/WorldPlacement.h"
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"
#include "engine/render/Renderer.h"

namespace Engine::Render {

EntityRenderSystem::EntityRenderSystem() {
    // Placements are read after the physics export system has run in the same update.
    UpdateAfter<Ecs::ExportPhysicsWorldSystem>();
}

void EntityRenderSystem::OnCreate() {
    _query = GetEntityQuery(Ecs::QueryDesc().With<Ecs::Translation, RenderMesh>());
}

void EntityRenderSystem::OnUpdate() {
    Renderer* renderer = Renderer::Current();
    if (!renderer) return;
    for (Batch& b : _batches) b.instances.clear();
    const Ecs::EntityManager& em = Entities();
    // Neighbouring entities mostly share a batch (the floor's cubes, one limb kind after another):
    // the last one found is tried first.
    Batch* last = nullptr;
    auto batchFor = [&](const RenderMesh& r) -> Batch& {
        if (last && last->mesh == r.Mesh && last->material == r.Material && last->shadows == r.Shadows)
            return *last;
        // Null now means not found, which the check after the search relies on.
        last = nullptr;
        for (Batch& b : _batches)
            if (b.mesh == r.Mesh && b.material == r.Material && b.shadows == r.Shadows) {
                last = &b;
                break;
            }
        // Growing the vector may move the batches, so the pointer is taken anew from emplace_back.
        if (!last) last = &_batches.emplace_back(Batch{r.Mesh, r.Material, r.Shadows, {}});
        return *last;
    };
    auto add = [&](const RenderMesh& r, Vector3 position, Quaternion rotation) {
        // translate(position) * rotation * scale(r.Scale), composed column by column.
        Matrix4 m = glm::mat4_cast(rotation);
        // Scaling the columns equals multiplying by a scale matrix on the right, so the scale acts
        // along the entity's own axes before the rotation.
        m[0] *= r.Scale.x;
        m[1] *= r.Scale.y;
        m[2] *= r.Scale.z;
        m[3] = Vector4(position, 1.0f);
        batchFor(r).instances.push_back({m, r.Tint});
    };
    _query.ForEachChunk([&](const Ecs::ArchetypeChunk& chunk) {
        const auto ids = chunk.Entities();
        const auto meshes = chunk.Get<const RenderMesh>();
        // Entities of a chunk share their component types, so one test settles the whole chunk.
        if (chunk.Has<Ecs::Parent>()) {
            // Placed through their parent chains.
            for (size_t i = 0; i < ids.size(); ++i) {
                Ecs::Placement p = Ecs::WorldPlacement(em, ids[i]);
                add(meshes[i], p.Position, p.Rotation);
            }
            return;
        }
        const auto translations = chunk.Get<const Ecs::Translation>();
        const auto rotations = chunk.Get<const Ecs::Rotation>();
        // An empty rotation array means the chunk has no such component; the identity quaternion,
        // w first, stands in.
        for (size_t i = 0; i < ids.size(); ++i)
            add(meshes[i], translations[i].Value,
                rotations.empty() ? Quaternion{1, 0, 0, 0} : rotations[i].Value);
    });
    // Batches left empty by this update stay in the list but aren't submitted.
    for (const Batch& b : _batches)
        if (!b.instances.empty())
            renderer->SubmitInstances(b.mesh, b.material, b.instances.data(), b.instances.size(), b.shadows);
}

}  // namespace Engine::Render
