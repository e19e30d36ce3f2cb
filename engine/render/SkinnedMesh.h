// A triangle mesh whose vertices follow up to four joints each, as the GPU skins it: position,
// normal, colour, joint indices and weights in one interleaved record. Rigid meshes of a model use
// it too, every vertex bound to joint 0 with weight 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

struct SkinnedVertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector4 color{1};
    uint16_t joints[4] = {0, 0, 0, 0};
    Vector4 weights{1, 0, 0, 0};
};
static_assert(sizeof(SkinnedVertex) == 64, "SkinnedVertex is uploaded as one 64-byte record");

class SkinnedMesh {
public:
    /// Joint palettes hold at most this many matrices (the skinning shaders clamp joint indices to
    /// it; the glTF loader turns down larger skins).
    static constexpr uint32_t kMaxJoints = 64;

    SkinnedMesh(std::string name, std::vector<SkinnedVertex> vertices, std::vector<uint32_t> indices);

    const std::string& Name() const { return _name; }
    const std::vector<SkinnedVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    /// Unique for the run: GPU copies are keyed by it, so a new mesh never reuses an old upload.
    uint64_t Serial() const { return _serial; }

private:
    std::string _name;
    std::vector<SkinnedVertex> _vertices;
    std::vector<uint32_t> _indices;
    uint64_t _serial;
};

}  // namespace Engine::Render
