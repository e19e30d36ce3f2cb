// Entity component: draw this entity with a mesh and a material (at its world placement, scaled).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace Engine::Render {

struct RenderMesh {
    MeshId Mesh;
    MaterialId Material;
    Vector3 Scale{1};
    Color Tint{1, 1, 1, 1};
    ShadowFlags Shadows = ShadowCastAndReceive;
};

}  // namespace Engine::Render
