// The 2D layer between the interface toolkit and the renderer: batches of textured, coloured
// triangles in window pixels (origin top left, y down), drawn in order over the 3D scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

/// CPU-side RGBA8 image (sprites, font atlases). Bump `version` after changing `pixels` so the
/// renderer uploads it again.
struct Image2D {
    int width = 0;
    int height = 0;
    // 4: RGBA. 1: coverage only (a font atlas, a white sprite), drawn as white with that alpha; a
    // quarter of the memory, here and in the driver.
    int channels = 4;
    // width * height * channels, rows top to bottom. Mutable as a cache is: an image that can be
    // made again gives its pixels up once the driver holds them (see `remake`).
    mutable std::vector<uint8_t> pixels;
    uint64_t version = 1;
    bool linearFilter = true;
    /// Makes the pixels again (a sprite decodes its file). Set, the renderer releases `pixels`
    /// once they are uploaded, so the image lives in the driver only, and calls this whenever it
    /// uploads an image without pixels (a sprite keeps none until first drawn; a new GL context).
    /// Unset, the pixels stay.
    std::function<std::vector<uint8_t>()> remake;
};

struct Vertex2D {
    Vector2 position;  // pixels, origin top left
    Vector2 uv;        // (0, 0) top left of the image
    Color color;
};

struct Batch2D {
    std::shared_ptr<const Image2D> image;  // null: plain colour
    std::vector<Vertex2D> vertices;        // triangles: three vertices each
};

class DrawList2D {
public:
    /// Empties the list but keeps its storage, so rebuilding it every frame allocates nothing.
    void Clear();
    std::span<const Batch2D> Batches() const { return {_batches.data(), _count}; }
    /// Appends triangles, merging with the previous batch when it uses the same image.
    void AddTriangles(const std::shared_ptr<const Image2D>& image, const Vertex2D* vertices, size_t count);
    /// An axis-aligned quad: rect in pixels (x, y top left), uv0 top left and uv1 bottom right.
    void AddQuad(const std::shared_ptr<const Image2D>& image, Rect rect, Vector2 uv0, Vector2 uv1,
                 Color color);

private:
    std::vector<Batch2D> _batches;  // the first _count are in use; the rest keep their capacity
    size_t _count = 0;
};

}  // namespace Engine::Render
