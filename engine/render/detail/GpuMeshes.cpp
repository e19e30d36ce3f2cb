/*
 * Keeps one slot of GL objects per mesh index and fills it when Get first meets a mesh. A slot
 * whose generation differs from the id's is released and uploaded again. To draw, a caller gets
 * the entry, binds its vertex array and then calls BindInstances, which sets the attribute
 * pointers that Get leaves open.
 */
#include "engine/render/detail/GpuMeshes.h"

#include "engine/render/detail/MeshLibrary.h"

namespace Engine::Render {

namespace {
constexpr GLuint kFirstInstanceAttribute = 2;  // 2..5 model matrix columns, 6 colour
}

GpuMeshes::~GpuMeshes() {
    for (Entry& e : _entries) Release(e);
}

void GpuMeshes::Release(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vertices) glDeleteBuffers(1, &e.vertices);
    if (e.indices) glDeleteBuffers(1, &e.indices);
    e = {};
}

// The pointer leads into a vector that a later call may resize, so it should not be kept across
// calls. A stale id returns before its slot is touched.
const GpuMeshes::Entry* GpuMeshes::Get(MeshId id) {
    const Mesh* mesh = MeshLibrary::Instance().Find(id);
    if (!mesh) return nullptr;
    if (id.Index >= _entries.size()) _entries.resize(id.Index + 1);
    Entry& e = _entries[id.Index];
    if (e.vao && e.generation == id.Generation) return &e;
    Release(e);

    std::vector<float> interleaved;
    interleaved.reserve(mesh->Vertices().size() * 6);
    for (size_t i = 0; i < mesh->Vertices().size(); ++i) {
        const Vector3 p = mesh->Vertices()[i], n = mesh->Normals()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &e.vao);
    glBindVertexArray(e.vao);
    glGenBuffers(1, &e.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, e.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &e.indices);
    // The index buffer binding belongs to the bound vertex array, so it is made before that array
    // is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    glBindVertexArray(0);
    e.indexCount = static_cast<GLsizei>(mesh->Indices().size());
    e.generation = id.Generation;
    return &e;
}

void GpuMeshes::BindInstances(GLuint buffer, size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The start is added as a byte offset, since GL 3.3 has no base-instance draw. Each of the
    // five vectors lies 16 bytes after the last, putting the colour at 64.
    const size_t base = firstInstance * sizeof(InstanceData);
    for (GLuint a = 0; a < 5; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + a * sizeof(Vector4)));
}

}  // namespace Engine::Render
