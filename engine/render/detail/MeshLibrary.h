// The run's meshes by asset description. The same description always gives the same MeshId, so
// scene renderers and entity templates that name "box 1x1x1" share one mesh (and one draw batch).
// Boxes, spheres and cylinders of every size and offset are drawn as their shape's one unit mesh,
// scaled and moved per instance, so a material's boxes share a batch whatever their sizes (a level's
// platforms, a ragdoll's limbs); game code still reads each mesh's own vertices.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace Engine::Render {

class MeshLibrary {
public:
    /// How the renderer draws a mesh: as `mesh` with its local space scaled by `scale`, then moved
    /// by `offset` (so `folded` meshes share their unit mesh's GPU copy and batches).
    struct DrawForm {
        MeshId mesh;
        Vector3 scale{1};
        Vector3 offset{0};
        bool folded = false;
    };

    static MeshLibrary& Instance();

    /// The mesh for a description, built on first use. Throws std::invalid_argument for a
    /// description that cannot be read (see MeshFactory).
    MeshId Get(std::string_view description);
    /// Adds a mesh built elsewhere under its description (replacing nothing: an existing
    /// description keeps its mesh and id).
    MeshId Add(Mesh mesh);
    /// Null for an invalid or stale id.
    const Mesh* Find(MeshId id) const;
    /// The draw form of a mesh; a stale or invalid id draws as itself (and so draws nothing).
    DrawForm DrawnAs(MeshId id) const;
    size_t Count() const { return _meshes.size(); }
    /// Forgets every mesh (tests). Ids handed out before read as stale afterwards.
    void Clear();
    /// Bumped by Clear, so GPU copies keyed by id can tell a new library apart.
    uint32_t Generation() const { return _generation; }

private:
    std::vector<std::unique_ptr<Mesh>> _meshes;
    std::vector<DrawForm> _drawForms;  // per mesh
    std::unordered_map<std::string, uint32_t> _byDescription;
    uint32_t _generation = 1;
};

}  // namespace Engine::Render
