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
    return Add(MeshFactory::FromDescription(description));
}

MeshId MeshLibrary::Add(Mesh mesh) {
    auto it = _byDescription.find(mesh.Description());
    if (it != _byDescription.end()) return {it->second, _generation};
    auto index = static_cast<uint32_t>(_meshes.size());
    _byDescription.emplace(mesh.Description(), index);
    _meshes.push_back(std::make_unique<Mesh>(std::move(mesh)));
    return {index, _generation};
}

const Mesh* MeshLibrary::Find(MeshId id) const {
    if (id.generation != _generation || id.index >= _meshes.size()) return nullptr;
    return _meshes[id.index].get();
}

void MeshLibrary::Clear() {
    _meshes.clear();
    _byDescription.clear();
    ++_generation;
}

}  // namespace Engine::Render
