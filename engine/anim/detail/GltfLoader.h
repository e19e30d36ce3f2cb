// Reads glTF 2.0 models (.gltf with external or embedded buffers, or .glb) into a ModelAsset:
// meshes with normals and vertex or base colours, the node hierarchy (TRS or matrix), skins of up
// to four weights a vertex, and animation clips (step, linear and cubic-spline tracks). Accessors
// may use any component type the format allows for their attribute, and interleaved views.
//
// glTF is right-handed and the engine's world is left-handed (both Y up, characters facing +Z), so
// the loader mirrors X: a model's right hand stays on its right. Triangle winding is flipped with
// it, so faces keep pointing outwards.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/anim/detail/ModelAsset.h"

namespace Engine::Anim {

/// A model file that cannot be read or breaks the format; the message names the file and the fault.
class ModelLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GltfLoader {
public:
    /// Loads `path`; `displayName` names the file in messages. Throws ModelLoadError.
    static ModelAsset Load(const std::filesystem::path& path, const std::string& displayName);
};

}  // namespace Engine::Anim
