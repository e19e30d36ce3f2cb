/*
 * Collects triangles into batches that can be drawn front to back of the list, reusing batch
 * storage between fills.
 */
#include "engine/render/Draw2D.h"

namespace Engine::Render {

void DrawList2D::Clear() {
    for (size_t i = 0; i < _count; ++i) {
        _batches[i].vertices.clear();
        // Drops the reference, so a cleared list doesn't keep an image alive.
        _batches[i].image.reset();
    }
    _count = 0;
}

void DrawList2D::AddTriangles(const std::shared_ptr<const Image2D>& image, const Vertex2D* v, size_t count) {
    if (count == 0) return;
    // Only the last batch may grow, since joining an earlier one would change the drawing order:
    // images A, B, A make three batches.
    if (_count == 0 || _batches[_count - 1].image != image) {
        if (_count == _batches.size()) _batches.emplace_back();
        _batches[_count].image = image;
        ++_count;
    }
    auto& out = _batches[_count - 1].vertices;
    out.insert(out.end(), v, v + count);
}

void DrawList2D::AddQuad(const std::shared_ptr<const Image2D>& image, Rect r, Vector2 uv0, Vector2 uv1,
                         Color c) {
    Vertex2D a{{r.x, r.y}, uv0, c};
    Vertex2D b{{r.x + r.width, r.y}, {uv1.x, uv0.y}, c};
    Vertex2D d{{r.x + r.width, r.y + r.height}, uv1, c};
    Vertex2D e{{r.x, r.y + r.height}, {uv0.x, uv1.y}, c};
    // Two triangles sharing the diagonal from top left to bottom right.
    Vertex2D tri[6] = {a, b, d, a, d, e};
    AddTriangles(image, tri, 6);
}

}  // namespace Engine::Render
