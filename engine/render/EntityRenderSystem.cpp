#include "engine/render/EntityRenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/WorldPlacement.h"
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"
#include "engine/render/Renderer.h"

namespace Engine::Render {

EntityRenderSystem::EntityRenderSystem() {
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
    _query.ForEach<const RenderMesh>([&](Ecs::Entity e, const RenderMesh& r) {
        Batch* batch = nullptr;
        for (Batch& b : _batches)
            if (b.mesh == r.Mesh && b.material == r.Material && b.shadows == r.Shadows) {
                batch = &b;
                break;
            }
        if (!batch) batch = &_batches.emplace_back(Batch{r.Mesh, r.Material, r.Shadows, {}});
        Ecs::Placement p = Ecs::WorldPlacement(em, e);
        Matrix4 m = glm::translate(Matrix4(1.0f), p.Position) * glm::mat4_cast(p.Rotation);
        batch->instances.push_back({glm::scale(m, r.Scale), r.Tint});
    });
    for (const Batch& b : _batches)
        if (!b.instances.empty())
            renderer->SubmitInstances(b.mesh, b.material, b.instances.data(), b.instances.size(), b.shadows);
}

}  // namespace Engine::Render
