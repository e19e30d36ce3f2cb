// GPU copies of skinned meshes, uploaded on first draw and keyed by the mesh's serial: one vertex
// array each (position, normal, colour, joint indices, weights).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace Engine::Render {

class SkinnedMesh;

class GpuSkinnedMeshes {
public:
    GpuSkinnedMeshes() = default;
    ~GpuSkinnedMeshes();
    GpuSkinnedMeshes(const GpuSkinnedMeshes&) = delete;
    GpuSkinnedMeshes& operator=(const GpuSkinnedMeshes&) = delete;

    struct Entry {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    const Entry& Get(const SkinnedMesh& mesh);

private:
    std::unordered_map<uint64_t, Entry> _entries;
};

}  // namespace Engine::Render
