// Draws every entity with a RenderMesh: one instanced submission per mesh, material and shadow
// setting, however many entities share them. Does nothing in runs without a renderer.
#pragma once

#include <vector>

#include "engine/ecs/SystemBase.h"
#include "engine/render/detail/RenderMesh.h"

namespace Engine::Render {

class EntityRenderSystem : public Ecs::SystemBase {
public:
    EntityRenderSystem();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Batch {
        MeshId mesh;
        MaterialId material;
        ShadowFlags shadows;
        std::vector<InstanceData> instances;
    };
    Ecs::EntityQuery _query;
    std::vector<Batch> _batches;  // reused every frame
};

}  // namespace Engine::Render
