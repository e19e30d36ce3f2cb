#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/Font.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// The bounds start inside out so that the first vertex replaces them. With nothing drawn they stay
// that way, and only the quad count is meaningful.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    size_t quads = 0;
    std::set<int> rows;  // distinct glyph bottoms, rounded: one per line for these texts
};

class Labels : public UiTests::UiScene {
protected:
    // 400 x 200 canvas units at the centre: pixels (170, 430) to (370, 530).
    Text& MakeText(const std::string& s, TextAlignment a) {
        Text& t = *Make("Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}).AddComponent<Text>();
        t.SetText(s);
        t.SetAlignment(a);
        // Font size is in canvas units, so 40 gives 20 pixel text at the fixture's scale of 0.5.
        t.SetFontSize(40);
        return t;
    }
    Box Draw() {
        Render::DrawList2D list;
        canvas->Refresh();
        canvas->BuildDrawList(list);
        Box b;
        for (const auto& batch : list.Batches()) {
            EXPECT_NE(batch.image, nullptr);  // the font atlas
            // Each glyph is a quad of six consecutive vertices, so one step of the loop is one
            // glyph.
            for (size_t i = 0; i < batch.vertices.size(); i += 6) {
                float qy1 = -1e9f;
                for (size_t k = i; k < i + 6; ++k) {
                    const Vector2 p = batch.vertices[k].position;
                    b.x0 = std::min(b.x0, p.x);
                    b.y0 = std::min(b.y0, p.y);
                    b.x1 = std::max(b.x1, p.x);
                    b.y1 = std::max(b.y1, p.y);
                    // With y pointing down, the largest y is the glyph's bottom.
                    qy1 = std::max(qy1, p.y);
                }
                b.rows.insert(static_cast<int>(qy1 / 10));
                ++b.quads;
            }
        }
        return b;
    }
};

}  // namespace

TEST_F(Labels, AlignmentPlacesTheTextInItsRectangle) {
    Text& t = MakeText("HIT", TextAlignment::MiddleLeft);
    Box left = Draw();
    EXPECT_EQ(left.quads, 3u);
    EXPECT_NEAR(left.x0, 170, 3);
    const float height = left.y1 - left.y0;
    EXPECT_NEAR(height, 20 * 0.73f, 3);  // capital letters are about three quarters of the 20 pixel size
    EXPECT_NEAR((left.y0 + left.y1) / 2, 480, 3);

    t.SetAlignment(TextAlignment::TopRight);
    Box topRight = Draw();
    EXPECT_NEAR(topRight.x1, 370, 3);
    // The vertical tolerance is looser than the horizontal one because capitals do not fill the
    // full height of their line.
    EXPECT_NEAR(topRight.y0, 430, 6);

    t.SetAlignment(TextAlignment::BottomCenter);
    Box bottom = Draw();
    EXPECT_NEAR((bottom.x0 + bottom.x1) / 2, 270, 2);
    EXPECT_NEAR(bottom.y1, 530, 6);
    EXPECT_NEAR(bottom.x1 - bottom.x0, left.x1 - left.x0, 0.5f);  // same glyphs, moved
}

TEST_F(Labels, LongTextWrapsBetweenWordsOrOverflowsWhenAsked) {
    Text& t = MakeText("TAP TO PLAY AND SLASH THROUGH THE WAVES", TextAlignment::MiddleCenter);
    Box wrapped = Draw();
    EXPECT_GE(wrapped.rows.size(), 2u);
    // The one pixel of slack is for glyph edges; a word left unwrapped would overshoot by far
    // more.
    EXPECT_GE(wrapped.x0, 170 - 1);
    EXPECT_LE(wrapped.x1, 370 + 1);
    EXPECT_EQ(wrapped.quads, 32u);  // every letter, no spaces

    t.SetWrap(false);
    Box line = Draw();
    EXPECT_EQ(line.rows.size(), 1u);
    // The label is 200 pixels wide, so a single row wider than that shows the text running past
    // its rectangle.
    EXPECT_GT(line.x1 - line.x0, 200);

    t.SetText("LEVEL 7\nLOADING 50%");
    Box two = Draw();
    // Wrapping is still off here, so the second row can only come from the line break in the text.
    EXPECT_EQ(two.rows.size(), 2u);
}

TEST_F(Labels, UnknownFontFallsBackAndEmptyTextStillCatchesTouches) {
    Log::ResetCounts();
    Text& t = MakeText("OK", TextAlignment::MiddleCenter);
    t.SetFont("NoSuchFont");
    // Read before anything is drawn, so the warning has to come from setting the font.
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_EQ(Draw().quads, 2u);

    t.SetText("");
    EXPECT_EQ(Draw().quads, 0u);
    // The hit test goes by the label's rectangle and not its glyphs, so the centre still finds it
    // with no text.
    EXPECT_EQ(EventSystem::Raycast({270, 480}), &t);
    // Characters the font atlas lacks draw as "?" and broken UTF-8 does not stop the label.
    t.SetText("A\xE2\x82\xAC \xC3");
    // One quad for the A, one for the three-byte character the atlas lacks and one for the cut-off
    // last byte. The space draws nothing.
    EXPECT_EQ(Draw().quads, 3u);
}

// An atlas keeps the rows its glyphs fill and no more (on the CPU and in the driver), every glyph
// still lies inside it, and it can be made again byte for byte (so the driver's copy is the only one).
TEST(FontAtlases, HoldEveryGlyphInTheRowsTheyFill) {
    const std::shared_ptr<Font> font = Font::Load(Font::kDefaultName);
    for (int pixels : {12, 41, 88}) {
        SCOPED_TRACE(pixels);
        const FontAtlas& atlas = font->Atlas(pixels);
        const Render::Image2D& image = *atlas.Image();
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
        float lowest = 0;
        for (uint32_t cp = 32; cp < 256; ++cp) {
            if (cp == 127) cp = 160;
            lowest = std::max(lowest, atlas.Get(cp).v1);
        }
        EXPECT_LE(lowest, 1.0f);
        EXPECT_GE(lowest * static_cast<float>(image.height), static_cast<float>(image.height) - 2.0f)
            << "rows below the last glyph (and its one row of padding) are cut off";
        ASSERT_TRUE(image.remake) << "the renderer may release the pixels once it holds them";
        EXPECT_EQ(image.remake(), image.pixels) << "made again, the atlas is the same";
    }
}
