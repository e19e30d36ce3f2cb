/*
 * Keeps one mesh per description, with the mesh, its draw form and its index entry added together
 * so that one slot index serves all of them. Ids pair that index with the generation, which Find
 * checks before it touches the slot.
 */
#include "engine/render/detail/MeshLibrary.h"

#include "engine/render/detail/MeshFactory.h"

namespace Engine::Render {

MeshLibrary& MeshLibrary::Instance() {
    static MeshLibrary library;
    return library;
}

MeshId MeshLibrary::Get(std::string_view description) {
    auto it = _byDescription.find(std::string(description));
    if (it != _byDescription.end()) return {it->second, _generation};
    const MeshId id = Add(MeshFactory::FromDescription(description));
    const ShapeDescription shape = MeshFactory::Parse(description);
    const std::string_view unit = MeshFactory::UnitOf(shape.shape);
    if (!unit.empty() && unit != description) {
        // This call may add the unit mesh and grow _drawForms, so the slot is indexed only after
        // it returns.
        const MeshId unitId = Get(unit);
        _drawForms[id.Index] = {unitId, shape.size, shape.offset, true};
    }
    return id;
}

MeshId MeshLibrary::Add(Mesh mesh) {
    auto it = _byDescription.find(mesh.Description());
    if (it != _byDescription.end()) return {it->second, _generation};
    auto index = static_cast<uint32_t>(_meshes.size());
    _byDescription.emplace(mesh.Description(), index);
    _meshes.push_back(std::make_unique<Mesh>(std::move(mesh)));
    _drawForms.push_back({MeshId{index, _generation}});
    return {index, _generation};
}

const Mesh* MeshLibrary::Find(MeshId id) const {
    if (id.Generation != _generation || id.Index >= _meshes.size()) return nullptr;
    return _meshes[id.Index].get();
}

MeshLibrary::DrawForm MeshLibrary::DrawnAs(MeshId id) const {
    if (!Find(id)) return {id};
    return _drawForms[id.Index];
}

void MeshLibrary::Clear() {
    _meshes.clear();
    _drawForms.clear();
    _byDescription.clear();
    // Ids from before the Clear now fail the test in Find, even once their index is in use again.
    ++_generation;
}

}  // namespace Engine::Render
