/*
 * Holds a mesh id and a list of material ids, and joins the run's list of renderers while enabled.
 * The material list can mix shared ids with private instances; _owned records which of them this
 * renderer made and must destroy. Instances appear on the first MaterialInstance or GetMaterial
 * call for an index, and go when a new list leaves them out or the renderer is destroyed.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/render/detail/RenderMesh.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Render {

MeshRenderer::MeshRenderer() {
    _materials.push_back(MaterialLibrary::Instance().Default());
}

MeshRenderer::~MeshRenderer() {
    _listed.Remove();
    DestroyOwnedExcept({});
}

const std::vector<MeshRenderer*>& MeshRenderer::ActiveRenderers() {
    return EnabledList<MeshRenderer>::All();
}

// Without a "materials" field the current list stays, which on a fresh renderer is the single
// default material set by the constructor.
void MeshRenderer::Read(SettingsReader& reader) {
    std::string mesh;
    reader.Field("mesh", mesh);
    try {
        SetMesh(mesh);
    } catch (const std::invalid_argument& e) {
        reader.Fail("mesh", e.what());
    }
    if (reader.Has("materials")) {
        std::vector<std::string> names;
        reader.Field("materials", names);
        std::vector<MaterialId> ids;
        for (const std::string& name : names) {
            MaterialId id = MaterialLibrary::Instance().Find(name);
            if (!id.IsValid())
                reader.Fail("materials", "unknown material '" + name + "' (not in materials.json)");
            ids.push_back(id);
        }
        SetSharedMaterials(std::move(ids));
    }
    reader.Optional("castShadows", _castShadows);
    reader.Optional("receiveShadows", _receiveShadows);
    reader.Optional("tint", _tint);
}

void MeshRenderer::OnEnable() {
    _listed.Add(this);
}

void MeshRenderer::OnDisable() {
    _listed.Remove();
}

void MeshRenderer::SetMesh(std::string_view description) {
    _mesh = MeshLibrary::Instance().Get(description);
}

const Mesh* MeshRenderer::SharedMesh() const {
    return MeshLibrary::Instance().Find(_mesh);
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialId> materials) {
    // Must come before the move, which would leave `materials` empty and get instances destroyed
    // that the new list still names.
    DestroyOwnedExcept(materials);
    _materials = std::move(materials);
}

MaterialId MeshRenderer::SharedMaterial(size_t index) const {
    return index < _materials.size() ? _materials[index] : MaterialId{};
}

// Copies on first use by swapping the id in the list: [A, A] with index 0 becomes [A', A], and a
// second call for index 0 finds A' in _owned and returns it unchanged.
MaterialId MeshRenderer::MaterialInstance(size_t index) {
    if (index >= _materials.size())
        throw std::out_of_range("index: material " + std::to_string(index) + " of a list of " +
                                std::to_string(_materials.size()));
    MaterialId current = _materials[index];
    if (std::find(_owned.begin(), _owned.end(), current) != _owned.end()) return current;
    MaterialId copy = MaterialLibrary::Instance().CreateInstance(current);
    _owned.push_back(copy);
    _materials[index] = copy;
    return copy;
}

// The reference lasts only as long as the instance: a SetSharedMaterials call that drops its id
// destroys the material behind it.
Material& MeshRenderer::GetMaterial(size_t index) {
    return *MaterialLibrary::Instance().Get(MaterialInstance(index));
}

// Kept ids stay in _owned, so passing the current list back, perhaps reordered, neither loses
// instances nor copies them again later.
void MeshRenderer::DestroyOwnedExcept(const std::vector<MaterialId>& keep) {
    std::erase_if(_owned, [&](MaterialId id) {
        if (std::find(keep.begin(), keep.end(), id) != keep.end()) return false;
        MaterialLibrary::Instance().Destroy(id);
        return true;
    });
}

// Only material 0 is carried over; with an empty list SharedMaterial gives an invalid id instead
// of reading past the end.
void MeshRenderer::Convert(Ecs::Entity entity, Ecs::ConversionContext& ctx) {
    ShadowFlags shadows =
        static_cast<ShadowFlags>((_castShadows ? ShadowCast : 0) | (_receiveShadows ? ShadowReceive : 0));
    ctx.Entities().AddComponent(
        entity, RenderMesh{_mesh, SharedMaterial(0), transform().LossyScale(), _tint, shadows});
}

}  // namespace Engine::Render
