/*
 * Construction moves the arrays in and draws the serial from an atomic counter, so meshes built on
 * different threads get distinct numbers.
 */
#include "engine/render/SkinnedMesh.h"

#include <atomic>

namespace Engine::Render {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

SkinnedMesh::SkinnedMesh(std::string name, std::vector<SkinnedVertex> vertices, std::vector<uint32_t> indices)
    : _name(std::move(name)),
      _vertices(std::move(vertices)),
      _indices(std::move(indices)),
      _serial(g_nextSerial++) {}

}  // namespace Engine::Render
