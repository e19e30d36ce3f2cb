/*
 * Checks how images become triangles, first as bare geometry and then through a canvas. The
 * ImageGeometry tests fill in an ImageShape by hand, pass it to BuildImageGeometry and measure the
 * resulting triangle list with ExtentOf and AreaOf, so they need no scene. The ImageDrawing tests
 * create images in the UiScene fixture, call Refresh and then BuildDrawList, and read the batches.
 * The y direction differs between the two: up in the geometry, down in the draw list's screen
 * pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/detail/ImageGeometry.h"

using namespace Engine;
using namespace Engine::Ui;
using Render::Vertex2D;

namespace {

struct Extent {
    float x0, y0, x1, y1;
};

// Starts from an inside-out box so that the first vertex sets all four sides. An empty list
// returns that inside-out box, so callers check for vertices first.
Extent ExtentOf(const std::vector<Vertex2D>& v) {
    Extent e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vertex2D& p : v) {
        e.x0 = std::min(e.x0, p.position.x);
        e.y0 = std::min(e.y0, p.position.y);
        e.x1 = std::max(e.x1, p.position.x);
        e.y1 = std::max(e.y1, p.position.y);
    }
    return e;
}

// Sums half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles count twice, which is why the area can reveal an overlap that the extent alone would
// hide.
float AreaOf(const std::vector<Vertex2D>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    // Three per triangle: 6 is a quad or two fan triangles, 9 is three fan triangles.
    size_t vertices;
    Extent extent;  // in a 100 x 100 square at the origin, y up
};

class ImageDrawing : public UiTests::UiScene {};

}  // namespace

TEST(ImageGeometry, FillsCutTheQuad) {
    // A radial fill fans out from the centre, starting at the middle of the origin's edge.
    // Clockwise from Bottom, 0.125 is 45 degrees and just reaches the corner (0, 0): one triangle
    // (50, 50), (50, 0), (0, 0) with area 1250. At 0.5 the sweep passes two corners, which gives
    // three triangles. A full circle is expected as a plain quad of 6 vertices, and amounts above
    // 1 count as 1.
    const FillCase cases[] = {
        {"horizontal 0", FillMethod::Horizontal, FillOrigin::Left, true, 0, 0, {}},
        {"horizontal 0.5 from left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         true,
         0.5f,
         6,
         {0, 0, 50, 100}},
        {"horizontal 0.5 from right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         true,
         0.5f,
         6,
         {50, 0, 100, 100}},
        {"horizontal 1", FillMethod::Horizontal, FillOrigin::Left, true, 1, 6, {0, 0, 100, 100}},
        {"vertical 0.25 from top", FillMethod::Vertical, FillOrigin::Top, true, 0.25f, 6, {0, 75, 100, 100}},
        {"radial 0", FillMethod::Radial360, FillOrigin::Bottom, true, 0, 0, {}},
        {"radial 0.125 to a corner",
         FillMethod::Radial360,
         FillOrigin::Bottom,
         true,
         0.125f,
         3,
         {0, 0, 50, 50}},
        {"radial 0.25 clockwise", FillMethod::Radial360, FillOrigin::Bottom, true, 0.25f, 6, {0, 0, 50, 50}},
        {"radial 0.5 clockwise", FillMethod::Radial360, FillOrigin::Bottom, true, 0.5f, 9, {0, 0, 50, 100}},
        {"radial 0.5 counter-clockwise",
         FillMethod::Radial360,
         FillOrigin::Bottom,
         false,
         0.5f,
         9,
         {50, 0, 100, 100}},
        {"radial 0.5 from top", FillMethod::Radial360, FillOrigin::Top, true, 0.5f, 9, {50, 0, 100, 100}},
        {"radial 1", FillMethod::Radial360, FillOrigin::Bottom, true, 1, 6, {0, 0, 100, 100}},
        {"radial above 1", FillMethod::Radial360, FillOrigin::Bottom, true, 1.7f, 6, {0, 0, 100, 100}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageShape s;
        s.rect = {0, 0, 100, 100};
        s.fillMethod = c.method;
        s.fillOrigin = c.origin;
        s.fillClockwise = c.clockwise;
        s.fillAmount = c.amount;
        std::vector<Vertex2D> v;
        BuildImageGeometry(s, v);
        // Fatal on a mismatch, because the extent and area of a wrong triangle list would only add
        // noise.
        ASSERT_EQ(v.size(), c.vertices);
        // The zero fills end here: their extent would be the inside-out box, not the zeros in the
        // table.
        if (v.empty()) continue;
        Extent e = ExtentOf(v);
        EXPECT_NEAR(e.x0, c.extent.x0, 1e-3f);
        EXPECT_NEAR(e.y0, c.extent.y0, 1e-3f);
        EXPECT_NEAR(e.x1, c.extent.x1, 1e-3f);
        EXPECT_NEAR(e.y1, c.extent.y1, 1e-3f);
        // The drawn area is the filled share of the square (exact at these amounts).
        EXPECT_NEAR(AreaOf(v), std::min(c.amount, 1.0f) * 10000, 1e-1f);
    }
}

// The rectangle is off the origin and not square, so a swapped axis or a forgotten offset shows
// up. Half of the width 200 ends at x = 110, where u must be 0.5: the picture is cut, not
// squeezed. The top edge y = 120 gives v = 0.
TEST(ImageGeometry, TextureFollowsTheCutAndTheTopIsVZero) {
    ImageShape s;
    s.rect = {10, 20, 200, 100};
    s.fillMethod = FillMethod::Horizontal;
    s.fillAmount = 0.5f;
    std::vector<Vertex2D> v;
    BuildImageGeometry(s, v);
    for (const Vertex2D& p : v) {
        EXPECT_NEAR(p.uv.x, (p.position.x - 10) / 200, 1e-5f);
        EXPECT_NEAR(p.uv.y, 1 - (p.position.y - 20) / 100, 1e-5f);
    }
}

TEST(ImageGeometry, SlicedCornersKeepTheirSize) {
    ImageShape s;
    s.rect = {0, 0, 300, 100};
    s.sliced = true;
    s.border = Vector4(20);
    s.uvBorder = Vector4(0.25f);
    std::vector<Vertex2D> v;
    BuildImageGeometry(s, v);
    // A 3 x 3 grid of cells, two triangles each.
    EXPECT_EQ(v.size(), 9u * 6u);
    for (const Vertex2D& p : v) {
        // The u values 0.25 and 0.75 mark the inner edges of the borders, which must lie 20 from
        // either side: x = 20 and x = 300 - 20 = 280.
        if (std::abs(p.uv.x - 0.25f) < 1e-5f) {
            EXPECT_NEAR(p.position.x, 20, 1e-4f);
        }
        if (std::abs(p.uv.x - 0.75f) < 1e-5f) {
            EXPECT_NEAR(p.position.x, 280, 1e-4f);
        }
    }
    // Borders wider than the rectangle shrink in proportion instead of overlapping.
    s.rect = {0, 0, 30, 100};
    // Emptied before each rebuild so that no vertex of the previous shape is measured against the
    // new rectangle.
    v.clear();
    BuildImageGeometry(s, v);
    for (const Vertex2D& p : v)
        if (std::abs(p.uv.x - 0.25f) < 1e-5f) {
            // Two borders of 20 need 40 but only 30 is there, so each becomes 20 * 30 / 40 = 15
            // and they meet in the middle.
            EXPECT_NEAR(p.position.x, 15, 1e-4f);
        }
    // A sliced bar filled to a third ends a third of the way along, corners included.
    s.rect = {0, 0, 300, 100};
    s.fillMethod = FillMethod::Horizontal;
    s.fillAmount = 1.0f / 3;
    v.clear();
    BuildImageGeometry(s, v);
    EXPECT_NEAR(ExtentOf(v).x1, 100, 1e-3f);
    EXPECT_NEAR(AreaOf(v), 100 * 100, 1e-1f);
}

TEST_F(ImageDrawing, ImagesDrawInScreenPixelsInHierarchyOrder) {
    Image& back = MakeImage("Back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    back.SetColor({0, 0, 1, 1});
    // A child of Back, so it is expected after its parent in the vertex list: vertices 0 to 5 are
    // Back, 6 to 11 are Front.
    Image& front = MakeImage("Front", {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {0, 0}}, &back.gameObject());
    front.SetColor({1, 0, 0, 0.5f});
    Image& hidden = MakeImage("Hidden", {});
    hidden.SetColor({1, 1, 1, 0});  // catches touches, draws nothing

    Render::DrawList2D list;
    canvas->Refresh();
    canvas->BuildDrawList(list);
    ASSERT_EQ(list.Batches().size(), 1u);  // plain quads share one batch
    const auto& v = list.Batches()[0].vertices;
    // Two quads only: the fully transparent image adds no vertices.
    ASSERT_EQ(v.size(), 12u);
    Extent b = ExtentOf({v.begin(), v.begin() + 6});
    EXPECT_NEAR(b.x0, 220, 1e-3f);  // 540 x 960 at half the reference size: 100 x 50 pixels, centred
    EXPECT_NEAR(b.y0, 455, 1e-3f);
    EXPECT_NEAR(b.x1, 320, 1e-3f);
    EXPECT_NEAR(b.y1, 505, 1e-3f);
    Extent f = ExtentOf({v.begin() + 6, v.end()});
    EXPECT_NEAR(f.x0, 220, 1e-3f);  // the child sits on the parent's bottom-left corner, y down on screen
    EXPECT_NEAR(f.y1, 505, 1e-3f);
    EXPECT_EQ(v[6].color, Color(1, 0, 0, 0.5f));
}

TEST_F(ImageDrawing, MissingSpriteWarnsOnceAndDrawsAPlainQuad) {
    // The sprite cache and the warning count outlive a single test, so both are reset before the
    // names are tried.
    Sprite::ClearCache();
    Log::ResetCounts();
    Image& a = MakeImage("A", {});
    a.SetSprite("no_such_sprite");
    Image& b = MakeImage("B", {});
    b.SetSprite("no_such_sprite.png");
    // The two names differ only by the extension and are expected to share one warning.
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_FALSE(a.GetSprite().HasImage());
    Render::DrawList2D list;
    canvas->Refresh();
    canvas->BuildDrawList(list);
    ASSERT_EQ(list.Batches().size(), 1u);
    EXPECT_EQ(list.Batches()[0].image, nullptr);
    // Both images still draw, 6 vertices each, with no texture on the batch.
    EXPECT_EQ(list.Batches()[0].vertices.size(), 12u);
    // A name that would leave the asset folder is refused the same way.
    a.SetSprite("../../etc/passwd");
    EXPECT_FALSE(a.GetSprite().HasImage());
    EXPECT_EQ(Log::WarningCount(), 2);
}
