// Draws a mesh with a list of materials at its object's transform. Enabled renderers on active
// objects register themselves, and the render queue walks that list each frame.
//
// Scene settings: "mesh": "box 12x0.5x20" (see MeshFactory), "materials": ["Floor", ...] (names
// from the palette; default ["Default"]), "castShadows", "receiveShadows" (default true),
// "tint": a colour multiplied with the materials (default white).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine::Render {

/// Converted to an entity (a template part, say), it becomes a RenderMesh with its first material.
class MeshRenderer : public Component, public Ecs::IConvertToEntity {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void Convert(Ecs::Entity entity, Ecs::ConversionContext& ctx) override;

    MeshId Mesh() const { return _mesh; }
    void SetMesh(MeshId mesh) { _mesh = mesh; }
    /// Throws std::invalid_argument for a description that cannot be read.
    void SetMesh(std::string_view description);
    /// The CPU mesh (vertex positions in local space); null without a mesh.
    const Render::Mesh* SharedMesh() const;

    /// The material list as drawn: shared materials, or this renderer's instances once made.
    const std::vector<MaterialId>& SharedMaterials() const { return _materials; }
    /// Replaces the list; instances this renderer made and no longer lists are destroyed.
    void SetSharedMaterials(std::vector<MaterialId> materials);
    MaterialId SharedMaterial(size_t index = 0) const;
    /// This renderer's own copy of material `index`, made on first use (copy on write): changing
    /// it leaves the shared material and every other renderer alone. Throws std::out_of_range for
    /// an index past the list.
    Material& GetMaterial(size_t index = 0);
    MaterialId MaterialInstance(size_t index = 0);

    bool CastShadows() const { return _castShadows; }
    bool ReceiveShadows() const { return _receiveShadows; }
    Color Tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    /// Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& ActiveRenderers();

private:
    void DestroyOwnedExcept(const std::vector<MaterialId>& keep);

    MeshId _mesh;
    std::vector<MaterialId> _materials;
    std::vector<MaterialId> _owned;  // instances made by GetMaterial, destroyed with the renderer
    Color _tint{1, 1, 1, 1};
    bool _castShadows = true;
    bool _receiveShadows = true;
    EnabledList<MeshRenderer>::Entry _listed;
};

}  // namespace Engine::Render
