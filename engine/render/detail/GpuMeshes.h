// GPU copies of the MeshLibrary's meshes, uploaded on first draw: one vertex array each, with the
// per-instance attributes (model matrix, colour) read from a shared instance buffer.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/RenderTypes.h"

namespace Engine::Render {

class GpuMeshes {
public:
    GpuMeshes() = default;
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    struct Entry {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        uint32_t generation = 0;
    };
    /// The uploaded mesh, or null when the id is stale.
    const Entry* Get(MeshId id);
    /// Points the bound vertex array's instance attributes at `firstInstance` of `buffer`.
    static void BindInstances(GLuint buffer, size_t firstInstance);

private:
    void Release(Entry& e);
    std::vector<Entry> _entries;
};

}  // namespace Engine::Render
