/*
 * Builds the triangles of an interface image. A partial radial fill becomes a fan around the
 * centre; everything else becomes one quad or nine, each cut to the filled box and written as two
 * triangles. Pieces that fall outside the fill come out of the cut inverted and are dropped when
 * triangles are written, so those two steps belong together. Output is appended, and the caller's
 * vector is never cleared.
 */
#include "engine/ui/detail/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::Ui {

namespace {

using Render::Vertex2D;

// A y-up quad with its texture fractions (u left to right, f bottom to top).
struct Quad {
    float x0, y0, x1, y1;
    float u0, f0, u1, f1;
};

// Texture v runs downwards while f runs upwards, hence the flip: the bottom edge, f = 0, gets v =
// 1.
Vertex2D MakeVertex(float x, float y, float u, float f, Color c) {
    return {{x, y}, {u, 1.0f - f}, c};
}

void EmitQuad(const Quad& q, Color c, std::vector<Vertex2D>& out) {
    // Drops slices without area as well as the inverted quads that Clip returns for pieces outside
    // the box.
    if (q.x1 <= q.x0 || q.y1 <= q.y0) return;
    Vertex2D bl = MakeVertex(q.x0, q.y0, q.u0, q.f0, c);
    Vertex2D br = MakeVertex(q.x1, q.y0, q.u1, q.f0, c);
    Vertex2D tr = MakeVertex(q.x1, q.y1, q.u1, q.f1, c);
    Vertex2D tl = MakeVertex(q.x0, q.y1, q.u0, q.f1, c);
    out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

// Cuts a quad to the box [cx0, cx1] x [cy0, cy1], keeping the texture in place.
Quad Clip(const Quad& q, float cx0, float cy0, float cx1, float cy1) {
    // Cutting a quad from x 0 to 100 at 25 moves u1 from 1 to 0.25, so the image is uncovered, not
    // squeezed. A quad from 60 to 100 cut at 50 ends with x1 below x0, which EmitQuad rejects.
    Quad r = q;
    auto lerpU = [&](float x) {
        return q.x1 > q.x0 ? q.u0 + (q.u1 - q.u0) * (x - q.x0) / (q.x1 - q.x0) : q.u0;
    };
    auto lerpF = [&](float y) {
        return q.y1 > q.y0 ? q.f0 + (q.f1 - q.f0) * (y - q.y0) / (q.y1 - q.y0) : q.f0;
    };
    r.x0 = std::max(q.x0, cx0);
    r.x1 = std::min(q.x1, cx1);
    r.y0 = std::max(q.y0, cy0);
    r.y1 = std::min(q.y1, cy1);
    r.u0 = lerpU(r.x0);
    r.u1 = lerpU(r.x1);
    r.f0 = lerpF(r.y0);
    r.f1 = lerpF(r.y1);
    return r;
}

// Border sizes shrunk in proportion when both sides together exceed the length.
void FitBorders(float length, float& a, float& b) {
    a = std::max(a, 0.0f);
    b = std::max(b, 0.0f);
    // A length of 30 with borders 20 and 40 gives k = 0.5, so 10 and 20: the edges meet and never
    // cross.
    if (a + b > length && a + b > 0) {
        float k = length / (a + b);
        a *= k;
        b *= k;
    }
}

// The one quad of a plain image or the nine of a sliced one; returns how many.
size_t BuildQuads(const ImageShape& s, std::array<Quad, 9>& quads) {
    const Rect& r = s.rect;
    if (!s.sliced) {
        quads[0] = {r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1};
        return 1;
    }
    // Only the borders on the rectangle are shrunk; the texture fractions stay, so a cramped
    // corner still shows its whole piece of the image.
    float l = s.border.x, b = s.border.y, rt = s.border.z, t = s.border.w;
    FitBorders(r.width, l, rt);
    FitBorders(r.height, b, t);
    // Four cut positions bound three columns: width 100 with borders 10 and 20 gives 0, 10, 80,
    // 100. The corners keep their size and the middle takes up the rest.
    const std::array<float, 4> xs{r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const std::array<float, 4> ys{r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const std::array<float, 4> us{0, s.uvBorder.x, 1 - s.uvBorder.z, 1};
    const std::array<float, 4> fs{0, s.uvBorder.y, 1 - s.uvBorder.w, 1};
    size_t n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            quads[n++] = {xs[col], ys[row], xs[col + 1], ys[row + 1],
                          us[col], fs[row], us[col + 1], fs[row + 1]};
    return n;
}

// Degrees with y up, counter-clockwise from the right, each pointing at the midpoint of an edge.
float StartAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom:
            return -90;
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Top:
            return 90;
        case FillOrigin::Left:
            return 180;
    }
    return -90;
}

// The point where a ray from the centre at `degrees` leaves the square [-1, 1]^2.
Vector2 SquarePoint(float degrees) {
    float rad = degrees * Math::Deg2Rad;
    Vector2 d(std::cos(rad), std::sin(rad));
    // Dividing by the larger component pushes the point onto the square's edge: 45 degrees gives
    // (1, 1). The larger one is at least about 0.7, so it is never zero.
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

// Angles are taken on a square that is then stretched to the rectangle, so 45 degrees meets a
// corner whatever the proportions. Only the rectangle is used: a partial radial fill ignores
// slicing.
void BuildRadial(const ImageShape& s, float amount, std::vector<Vertex2D>& out) {
    const Rect& r = s.rect;
    const float start = StartAngle(s.fillOrigin);
    const float dir = s.fillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns toward smaller angles
    const float sweep = amount * 360.0f;

    // Distances along the sweep of the start, every corner passed, and the end.
    std::array<float, 6> steps{};
    size_t n = 0;
    steps[n++] = 0;
    std::array<float, 4> corners{};
    size_t nc = 0;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Distance from the start in the direction of travel. From Left (180) clockwise, the
        // corner at 135 gives 45 + 720, so 45. The smallest product is -405, so adding 720 keeps
        // fmod's argument positive.
        float t = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        // A corner exactly at the end is left out, since the end step already covers it and would
        // add a triangle without area.
        if (t > 0 && t < sweep) corners[nc++] = t;
    }
    // The corners were visited by angle, not by sweep. From Left clockwise at half fill the steps
    // become 0, 45, 135, 180: three triangles.
    std::sort(corners.begin(), corners.begin() + static_cast<long>(nc));
    for (size_t i = 0; i < nc; ++i) steps[n++] = corners[i];
    steps[n++] = sweep;

    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    auto vertexAt = [&](Vector2 unit) {
        // Maps -1..1 to 0..1, giving the texture fraction that belongs to the same point.
        Vector2 frac = unit * 0.5f + 0.5f;
        return MakeVertex(centre.x + unit.x * r.width * 0.5f, centre.y + unit.y * r.height * 0.5f, frac.x,
                          frac.y, s.color);
    };
    const Vertex2D mid = vertexAt({0, 0});
    Vertex2D prev = vertexAt(SquarePoint(start));
    for (size_t i = 1; i < n; ++i) {
        Vertex2D next = vertexAt(SquarePoint(start + dir * steps[i]));
        out.insert(out.end(), {mid, prev, next});
        prev = next;
    }
}

}  // namespace

void BuildImageGeometry(const ImageShape& s, std::vector<Vertex2D>& out) {
    const Rect& r = s.rect;
    if (r.width <= 0 || r.height <= 0) return;
    const float amount = s.fillMethod == FillMethod::None ? 1.0f : Math::Clamp01(s.fillAmount);
    if (amount <= 0) return;

    // A full radial fill goes on to the quads below, where slicing applies.
    if (s.fillMethod == FillMethod::Radial360 && amount < 1) {
        BuildRadial(s, amount, out);
        return;
    }

    float cx0 = r.x, cy0 = r.y, cx1 = r.x + r.width, cy1 = r.y + r.height;
    if (s.fillMethod == FillMethod::Horizontal) {
        // Any origin but Right fills from the left. With x = 0, width 200 and amount 0.25, Right
        // keeps 150 to 200 and the others 0 to 50.
        if (s.fillOrigin == FillOrigin::Right)
            cx0 = cx1 - r.width * amount;
        else
            cx1 = cx0 + r.width * amount;
    } else if (s.fillMethod == FillMethod::Vertical) {
        if (s.fillOrigin == FillOrigin::Top)
            cy0 = cy1 - r.height * amount;
        else
            cy1 = cy0 + r.height * amount;
    }
    std::array<Quad, 9> quads;
    const size_t count = BuildQuads(s, quads);
    // Without a fill the box is the whole rectangle, and the cut changes nothing.
    for (size_t i = 0; i < count; ++i) EmitQuad(Clip(quads[i], cx0, cy0, cx1, cy1), s.color, out);
}

}  // namespace Engine::Ui
