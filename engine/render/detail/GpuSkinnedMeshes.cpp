#include "engine/render/detail/GpuSkinnedMeshes.h"

#include <cstddef>

#include "engine/render/SkinnedMesh.h"
#include "engine/render/detail/SkinnedQueue.h"

namespace Engine::Render {

namespace {
// The lit and depth shaders draw instanced and skinned meshes alike: position and normal at 0
// and 1, the instance's colour (here the tint) at 6 as instanced meshes have it, and the skinned
// attributes after the instanced ones' model matrix (2 to 5, unused here).
constexpr GLuint kTintAttribute = 6, kColorAttribute = 7, kJointsAttribute = 8, kWeightsAttribute = 9,
                 kPaletteAttribute = 10;

void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}
}  // namespace

GpuSkinnedMeshes::GpuSkinnedMeshes() {
    // Instanced meshes leave the skinned attributes disabled, so the shaders read their constant
    // values, whose type must match the inputs' (WebGL refuses the draw otherwise): integers for the
    // joints and the palette. The constants are context state, set once.
    glVertexAttribI4ui(kJointsAttribute, 0, 0, 0, 0);
    glVertexAttribI4ui(kPaletteAttribute, 0, 0, 0, 0);
}

GpuSkinnedMeshes::~GpuSkinnedMeshes() {
    for (auto& [serial, e] : _entries) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vertices);
        glDeleteBuffers(1, &e.indices);
    }
}

const GpuSkinnedMeshes::Entry& GpuSkinnedMeshes::Get(const SkinnedMesh& mesh) {
    auto [it, added] = _entries.try_emplace(mesh.Serial());
    Entry& e = it->second;
    if (!added) return e;
    const auto stride = static_cast<GLsizei>(sizeof(SkinnedVertex));
    glGenVertexArrays(1, &e.vao);
    glBindVertexArray(e.vao);
    glGenBuffers(1, &e.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, e.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(SkinnedVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SkinnedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(SkinnedVertex, normal)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(SkinnedVertex, color)));
    glEnableVertexAttribArray(kJointsAttribute);
    glVertexAttribIPointer(kJointsAttribute, 4, GL_UNSIGNED_SHORT, stride,
                           Offset(offsetof(SkinnedVertex, joints)));
    glEnableVertexAttribArray(kWeightsAttribute);
    glVertexAttribPointer(kWeightsAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(offsetof(SkinnedVertex, weights)));
    glGenBuffers(1, &e.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    for (GLuint a : {kTintAttribute, kPaletteAttribute}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    e.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    return e;
}

void GpuSkinnedMeshes::BindInstances(GLuint buffer, size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const size_t base = firstInstance * sizeof(SkinnedInstance);
    const auto stride = static_cast<GLsizei>(sizeof(SkinnedInstance));
    glVertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(SkinnedInstance, color)));
    glVertexAttribIPointer(kPaletteAttribute, 1, GL_UNSIGNED_INT, stride,
                           Offset(base + offsetof(SkinnedInstance, firstRow)));
}

}  // namespace Engine::Render
