/*
 * Checks how canvases scale to the screen, where anchored rectangles land, how scene data sets up
 * interface components, and in which order canvases stack. The tests build on the fixture's
 * canvas, with a 1080 x 1920 reference on a 540 x 960 screen, and resize the screen or change
 * settings while objects exist. They then read rectangles back in canvas units (y up) or screen
 * pixels (y down). Sizes are changed through the global Screen, and the rectangles must follow
 * without being rebuilt.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "UiTestScene.h"
#include "engine/scene/SceneDataError.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace Engine::Ui;
using UiTests::ExpectRect;
using UiTests::RectSpec;

namespace {

class Layout : public UiTests::UiScene {
protected:
    // Adding the component also enables the canvas, so the order of calls to this helper is the
    // order that breaks ties between equal sort orders.
    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        auto* c = scene.CreateObject(name).AddComponent<Canvas>();
        c->SetReferenceResolution({1080, 1920});
        c->SetSortOrder(sortOrder);
        return c;
    }
};

// The scale is in pixels per canvas unit, so the canvas size times the scale must give back the
// screen size.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

}  // namespace

// The expected scale is (width / 1080)^(1 - match) * (height / 1920)^match. A 1080 x 1080 screen
// has the ratios 1 and 0.5625, so match 0.5 gives the square root of 0.5625, which is 0.75, where
// a plain average would give 0.78. The canvas is then 1440 units on each side.
TEST_F(Layout, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {540, 960, 0.5f, 0.5f},        // same shape as the reference: every match agrees
        {1080, 1080, 0, 1},            // follows the width
        {1080, 1080, 1, 0.5625f},      // follows the height
        {1080, 1080, 0.5f, 0.75f},     // geometric mean of 1 and 0.5625
        {2160, 1920, 0.5f, 1.41421f},  // twice as wide, as tall
    };
    for (const ScaleCase& c : cases) {
        Screen::SetSize(c.width, c.height);
        canvas->SetMatchWidthOrHeight(c.match);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->Size().x * c.scale, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(canvas->Size().y * c.scale, static_cast<float>(c.height), 1e-2f);
    }
}

TEST_F(Layout, AnchorsPlaceRectanglesOnTwoScreenSizes) {
    canvas->SetMatchWidthOrHeight(0);  // canvas 1080 wide on both screens
    // With spread anchors the size is added to the anchored span: -40 makes the panel 40 smaller
    // than the canvas, and the centred pivot splits that into a margin of 20 on each side.
    GameObject& panel = Make("Panel", {{0, 0}, {1, 1}, {0, 0}, {-40, -40}});
    GameObject& corner = Make("Corner", {{1, 1}, {1, 1}, {-30, -30}, {200, 100}, {1, 1}});
    // Spans the panel's width, not the canvas's, and its bottom pivot sits 10 above the panel's
    // bottom edge: y = 20 + 10 = 30.
    GameObject& strip = Make("Strip", {{0, 0}, {1, 0}, {0, 10}, {0, 80}, {0.5f, 0}}, &panel);

    struct Case {
        int width, height;
    } screens[] = {{540, 960}, {1080, 2400}};
    for (const Case& s : screens) {
        Screen::SetSize(s.width, s.height);
        // With the width fixed at 1080 units only the height varies: 1920 on the first screen and
        // 2400 on the second.
        const float W = 1080, H = 1080.0f * static_cast<float>(s.height) / static_cast<float>(s.width);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        ExpectRect(panel.GetComponent<RectTransform>()->CanvasRect(), {20, 20, W - 40, H - 40});
        ExpectRect(corner.GetComponent<RectTransform>()->CanvasRect(), {W - 230, H - 130, 200, 100});
        ExpectRect(strip.GetComponent<RectTransform>()->CanvasRect(), {20, 30, W - 40, 80});
        // Screen pixels have their origin at the top left.
        const float k = static_cast<float>(s.width) / W;
        // The canvas measures y from the bottom and the screen from the top, so the gap of 30
        // above the corner becomes y = 30 * k. At 540 x 960, k is 0.5 and the rectangle is {425,
        // 15, 100, 50}.
        ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(),
                   {(W - 230) * k, 30 * k, 200 * k, 100 * k}, 1e-2f);
    }
}

TEST_F(Layout, TransformMovesAndScalesAreKept) {
    canvas->SetMatchWidthOrHeight(0);
    GameObject& corner = Make("Corner", {{1, 1}, {1, 1}, {-30, -30}, {200, 100}, {1, 1}});
    GameObject& icon = Make("Icon", {{0, 0}, {0, 0}, {10, 10}, {20, 20}, {0, 0}}, &corner);
    auto* rt = corner.GetComponent<RectTransform>();

    // World positions are canvas units: the pivot sits at the corner minus the offset.
    EXPECT_NEAR(corner.transform().Position().x, 1050, 1e-3f);
    EXPECT_NEAR(corner.transform().Position().y, 1890, 1e-3f);

    // A move made on the transform (as a tween does) becomes the anchored position...
    corner.transform().SetPosition(corner.transform().Position() + Vector3(-50, 0, 0));
    // The old offset of -30 plus the move of -50.
    EXPECT_NEAR(rt->AnchoredPosition().x, -80, 1e-3f);
    // ... and stays relative to the anchors when the screen changes shape.
    Screen::SetSize(1080, 2400);
    // The right edge is now at 1080 - 80 = 1000, so the left edge is at 800. The vertical offset
    // of -30 still counts from the new top at 2400.
    ExpectRect(rt->CanvasRect(), {1080 - 280, 2400 - 130, 200, 100});

    // Scale acts around the pivot and carries the children along.
    corner.transform().SetLocalScale({2, 2, 1});
    // The pivot is the top right corner at (1000, 2370), so doubling the size grows the rectangle
    // to the left and downwards only.
    ExpectRect(rt->CanvasRect(), {1080 - 80 - 400, 2400 - 30 - 200, 400, 200});
    // The icon's offset of 10 from its parent's bottom left corner doubles along with its size,
    // hence + 20 and 40 x 40.
    ExpectRect(icon.GetComponent<RectTransform>()->CanvasRect(), {1080 - 480 + 20, 2400 - 230 + 20, 40, 40});
}

TEST_F(Layout, SceneDataBuildsAnInterface) {
    nlohmann::json data = nlohmann::json::parse(R"({
      "objects": [ { "name": "Canvas",
        "components": [ { "type": "Engine::Ui::Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1 } ],
        "children": [
          { "name": "Bar", "components": [
              { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                "position": [0, -40], "size": [-100, 60] },
              { "type": "Engine::Ui::Image", "color": "#ff0000", "fillMethod": "Horizontal", "fillAmount": 0.25,
                "raycastTarget": false } ] },
          { "name": "Label", "components": [
              { "type": "Engine::Ui::RectTransform", "size": [400, 80] },
              { "type": "Engine::Ui::Text", "text": "LEVEL 3", "size": 50, "alignment": "TopRight" } ] }
        ] } ] })");
    // The last argument is the name of the source. The data itself comes from the string above.
    Scene& s = sm.LoadSceneFromData("Hud", data, "scenes/Hud.json");
    GameObject* bar = s.Find("Canvas/Bar");
    ASSERT_NE(bar, nullptr);
    // The bar hangs from the top edge: its top is at 1920 - 40 = 1880 and its bottom 60 lower. The
    // width is 1080 - 100 = 980, with 50 left on each side.
    ExpectRect(bar->GetComponent<RectTransform>()->CanvasRect(), {50, 1920 - 40 - 60, 980, 60});
    // Settings are applied before Awake, so world positions are right from the start.
    EXPECT_NEAR(bar->transform().Position().y, 1880, 1e-3f);
    auto* image = bar->GetComponent<Image>();
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FALSE(image->RaycastTarget());
    auto* label = s.Find("Canvas/Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "LEVEL 3");
    EXPECT_EQ(label->Alignment(), TextAlignment::TopRight);
}

TEST_F(Layout, BadSettingsNameTheField) {
    // Loads a scene with this single component and returns the error text. A load that succeeds
    // returns an empty string, in which no field name can be found, so a missing error fails the
    // checks below.
    auto errorOf = [&](const std::string& component) {
        nlohmann::json data = nlohmann::json::parse(R"({ "objects": [ { "name": "Thing", "components": [ )" +
                                                    component + " ] } ] }");
        try {
            sm.LoadSceneFromData("Bad", data, "scenes/Bad.json");
        } catch (const SceneDataError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::string fill = errorOf(R"({ "type": "Engine::Ui::Image", "fillMethod": "Diagonal" })");
    EXPECT_NE(fill.find("fillMethod"), std::string::npos) << fill;
    EXPECT_NE(fill.find("Radial360"), std::string::npos) << fill;  // lists what is allowed
    const std::string anchor = errorOf(R"({ "type": "Engine::Ui::RectTransform", "anchorMin": "left" })");
    EXPECT_NE(anchor.find("anchorMin"), std::string::npos) << anchor;
    // Here the type is right and the value is not: the scale divides by the reference width, so
    // zero has to be refused.
    const std::string canvasError =
        errorOf(R"({ "type": "Engine::Ui::Canvas", "referenceResolution": [0, 1920] })");
    EXPECT_NE(canvasError.find("referenceResolution"), std::string::npos) << canvasError;
}

TEST_F(Layout, CanvasesStackBySortOrderThenByTheOrderTheyWereEnabled) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* late = MakeCanvas("Late", 0);  // same order as the fixture's canvas, enabled after it
    Canvas* bottom = MakeCanvas("Bottom", -1);
    using List = std::vector<Canvas*>;
    EXPECT_EQ(Canvas::All(), (List{bottom, canvas, late, top}));
    // A new sort order moves the canvas in the list at once.
    late->SetSortOrder(9);
    EXPECT_EQ(Canvas::All(), (List{bottom, canvas, top, late}));
    late->SetSortOrder(0);  // back among its equals by when it was enabled, not moved to their end
    EXPECT_EQ(Canvas::All(), (List{bottom, canvas, late, top}));
    canvas->SetEnabled(false);
    EXPECT_EQ(Canvas::All(), (List{bottom, late, top}));
    canvas->SetEnabled(true);
    // Switching a canvas off and on counts as enabling it anew, so it now comes after Late among
    // the canvases of order 0.
    EXPECT_EQ(Canvas::All(), (List{bottom, late, canvas, top}));

    // Touches go to the topmost canvas first: of equal sort orders, the one enabled last.
    const RectSpec fill{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
    // All three images fill the screen, so the point (270, 480) in its middle hits each of them
    // and only the canvas order decides.
    Image& below = MakeImage("Below", fill);
    MakeImage("Beside", fill, &late->gameObject());
    Image& above = MakeImage("Above", fill, &top->gameObject());
    EventSystem::Process();
    EXPECT_EQ(EventSystem::Raycast({270, 480}), &above);
    top->SetSortOrder(-2);
    EventSystem::Process();
    // Top is now beneath the others. Of the two canvases left at order 0 the fixture's was enabled
    // last, so its image wins over Beside.
    EXPECT_EQ(EventSystem::Raycast({270, 480}), &below);
}
