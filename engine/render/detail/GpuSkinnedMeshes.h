// GPU copies of skinned meshes, uploaded on first draw and keyed by the mesh's serial: one vertex
// array each (position, normal, colour, joint indices, weights), with the per-instance attributes
// (colour, first palette row) read from a shared instance buffer.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Engine::Render {

class SkinnedMesh;

class GpuSkinnedMeshes {
public:
    GpuSkinnedMeshes();
    ~GpuSkinnedMeshes();
    GpuSkinnedMeshes(const GpuSkinnedMeshes&) = delete;
    GpuSkinnedMeshes& operator=(const GpuSkinnedMeshes&) = delete;

    struct Entry {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    const Entry& Get(const SkinnedMesh& mesh);
    /// Points the bound vertex array's instance attributes at SkinnedInstance `firstInstance` of
    /// `buffer`.
    static void BindInstances(GLuint buffer, size_t firstInstance);

private:
    std::unordered_map<uint64_t, Entry> _entries;
};

}  // namespace Engine::Render
