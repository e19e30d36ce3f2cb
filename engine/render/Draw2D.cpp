#include "engine/render/Draw2D.h"

namespace Engine::Render {

void DrawList2D::AddTriangles(const std::shared_ptr<const Image2D>& image, const Vertex2D* v, size_t count) {
    if (count == 0) return;
    if (_batches.empty() || _batches.back().image != image) _batches.push_back({image, {}});
    auto& out = _batches.back().vertices;
    out.insert(out.end(), v, v + count);
}

void DrawList2D::AddQuad(const std::shared_ptr<const Image2D>& image, Rect r, Vector2 uv0, Vector2 uv1,
                         Color c) {
    Vertex2D a{{r.x, r.y}, uv0, c};
    Vertex2D b{{r.x + r.width, r.y}, {uv1.x, uv0.y}, c};
    Vertex2D d{{r.x + r.width, r.y + r.height}, uv1, c};
    Vertex2D e{{r.x, r.y + r.height}, {uv0.x, uv1.y}, c};
    Vertex2D tri[6] = {a, b, d, a, d, e};
    AddTriangles(image, tri, 6);
}

}  // namespace Engine::Render
