// The triangles of an image: a plain or nine-slice quad, cut by a horizontal, vertical or radial
// fill. Works in a y-up space (canvas units); positions come out in that space and the caller maps
// them to the screen. UVs follow the draw list: (0, 0) is the image's top-left corner.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"

namespace Engine::Ui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts: Horizontal uses Left or Right, Vertical Bottom or Top, Radial360 any of
/// the four (the edge's midpoint, sweeping round the centre).
enum class FillOrigin { Bottom, Right, Top, Left };

struct ImageShape {
    Rect rect;  // lower-left corner and size, y up
    Color color;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool fillClockwise = true;  // radial: clockwise as seen on the screen
    bool sliced = false;
    Vector4 border{0};    // sliced: left, bottom, right, top in rect units
    Vector4 uvBorder{0};  // sliced: the same edges as fractions of the image
};

/// Appends the shape's triangles (three vertices each) to `out`. Nothing for an empty rectangle or
/// a fill amount of 0; the whole shape from a fill amount of 1 on.
void BuildImageGeometry(const ImageShape& shape, std::vector<Render::Vertex2D>& out);

}  // namespace Engine::Ui
