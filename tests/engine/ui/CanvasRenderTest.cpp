// Draws a whole interface through the real renderer into an offscreen window and checks what
// lands on the screen: sliced sprites, a horizontal and a radial fill, text, a shown joystick.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// Renders one interface off screen, saves the frame as a PNG and samples its pixels. The scene
// data below is loaded, a finger is fed to the joystick, the canvases are turned into a draw list,
// and the renderer draws that list over a plain background. The picture is then decoded into a
// Shot, whose helpers compare single colours or count near-white pixels. The sample points follow
// from the layout here: the 1080 x 1920 reference is drawn at half size, so moving or resizing an
// element means working out its pixels again.
const char* kInterface = R"({ "objects": [ { "name": "Canvas",
  "components": [ { "type": "Engine::Ui::Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5 } ],
  "children": [
    { "id": "area", "name": "Joystick", "components": [
        { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [0, 0] },
        { "type": "Engine::Ui::FloatingJoystick", "background": "#stick-bg", "handle": "#stick-handle", "deadZone": 0.1 } ],
      "children": [ { "id": "stick-bg", "name": "Background", "components": [
          { "type": "Engine::Ui::RectTransform", "size": [300, 300] },
          { "type": "Engine::Ui::Image", "sprite": "joystick_bg", "raycastTarget": false } ],
        "children": [ { "id": "stick-handle", "name": "Handle", "components": [
          { "type": "Engine::Ui::RectTransform", "size": [130, 130] },
          { "type": "Engine::Ui::Image", "sprite": "joystick_handle", "raycastTarget": false } ] } ] } ] },
    { "name": "Top Bar", "components": [
        { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 220] },
        { "type": "Engine::Ui::Image", "color": [0.08, 0.1, 0.16, 0.55] } ],
      "children": [
        { "name": "Title", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
              "position": [0, -20], "size": [600, 110] },
            { "type": "Engine::Ui::Text", "text": "LEVEL 7", "size": 72, "raycastTarget": false } ] },
        { "name": "Coin", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "position": [-40, -30], "size": [90, 90] },
            { "type": "Engine::Ui::Image", "sprite": "icon_coin", "preserveAspect": true } ] },
        { "name": "Coins", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "position": [-145, -30], "size": [300, 90] },
            { "type": "Engine::Ui::Text", "text": "1250", "size": 60, "alignment": "MiddleRight" } ] },
        { "name": "Progress", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
              "position": [0, -150], "size": [700, 44] },
            { "type": "Engine::Ui::Image", "sprite": "pill", "imageType": "Sliced", "sliceScale": 0.6875,
              "color": [0.05, 0.06, 0.1, 0.7] } ],
          "children": [ { "name": "Fill", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            { "type": "Engine::Ui::Image", "sprite": "pill", "imageType": "Sliced", "sliceScale": 0.6875,
              "color": "#52d66b", "fillMethod": "Horizontal", "fillAmount": 0.6 } ] } ] } ] },
    { "name": "Super", "components": [
        { "type": "Engine::Ui::RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
          "position": [-60, 420], "size": [220, 220] },
        { "type": "Engine::Ui::Image", "sprite": "circle", "color": [0.08, 0.1, 0.16, 0.6] },
        { "type": "Engine::Ui::Button" } ],
      "children": [
        { "name": "Charge", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-24, -24] },
            { "type": "Engine::Ui::Image", "sprite": "circle", "color": "#ffb321", "fillMethod": "Radial360",
              "fillOrigin": "Bottom", "fillAmount": 0.5, "raycastTarget": false } ] },
        { "name": "Icon", "components": [
            { "type": "Engine::Ui::RectTransform", "size": [110, 110] },
            { "type": "Engine::Ui::Image", "sprite": "icon_bolt", "raycastTarget": false } ] } ] },
    { "name": "Panel", "components": [
        { "type": "Engine::Ui::RectTransform", "position": [0, 250], "size": [800, 600] },
        { "type": "Engine::Ui::Image", "sprite": "rounded", "imageType": "Sliced", "color": "#f7f8fb" } ],
      "children": [
        { "name": "Heading", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "position": [0, -40], "size": [-80, 110] },
            { "type": "Engine::Ui::Text", "text": "YOU WIN!", "size": 84, "color": "#273043" } ] },
        { "name": "Volume", "components": [
            { "type": "Engine::Ui::RectTransform", "position": [0, 40], "size": [600, 36] },
            { "type": "Engine::Ui::Image", "sprite": "pill", "imageType": "Sliced", "sliceScale": 0.5625, "color": "#d5dae3" },
            { "type": "Engine::Ui::Slider", "value": 0.7, "fillRect": "#volume-fill", "handleRect": "#volume-handle" } ],
          "children": [
            { "name": "Fill Area", "components": [
                { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } ],
              "children": [ { "id": "volume-fill", "name": "Fill", "components": [
                { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "size": [0, 0] },
                { "type": "Engine::Ui::Image", "sprite": "pill", "imageType": "Sliced", "sliceScale": 0.5625,
                  "color": "#4a8df0" } ] } ] },
            { "name": "Handle Area", "components": [
                { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } ],
              "children": [ { "id": "volume-handle", "name": "Handle", "components": [
                { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "size": [76, 76] },
                { "type": "Engine::Ui::Image", "sprite": "joystick_handle" } ] } ] } ] },
        { "name": "Continue", "components": [
            { "type": "Engine::Ui::RectTransform", "position": [0, -170], "size": [560, 150] },
            { "type": "Engine::Ui::Image", "sprite": "rounded", "imageType": "Sliced", "color": "#34b856" },
            { "type": "Engine::Ui::Button" } ],
          "children": [ { "name": "Label", "components": [
            { "type": "Engine::Ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
            { "type": "Engine::Ui::Text", "text": "CONTINUE", "size": 64, "raycastTarget": false } ] } ] } ] }
  ] } ] })";

// The decoded picture: four bytes per pixel, rows from the top down without padding, so y grows
// downwards while canvas positions grow upwards.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Returns the colour scaled to 0..1 and leaves alpha out. Nothing checks the range, so x and y
    // must lie inside the picture.
    Vector3 At(int x, int y) const {
        // The cast widens y before the multiplication. In a 540 wide picture, (150, 91) is pixel
        // 91 * 540 + 150 = 49290 and starts at byte 197160.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return Vector3(p[0], p[1], p[2]) / 255.0f;
    }
    // Counts near-white pixels in a rectangle whose x1 and y1 are excluded. All three channels
    // must exceed 0.9, so a strong single colour such as the button's green does not count.
    int Bright(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += glm::all(glm::greaterThan(At(x, y), Vector3(0.9f))) ? 1 : 0;
        return n;
    }
};

// Each channel must differ by less than eps; the default 0.08 is about 20 of 255 levels, which
// leaves room for blending and rounding. In an EXPECT_FALSE a larger eps makes the check stricter,
// as the colour must then be further away.
bool Near(Vector3 a, Vector3 b, float eps = 0.08f) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
}

}  // namespace

TEST(CanvasRender, InterfaceDrawsOverTheSceneThroughTheRenderer) {
    Render::WindowOptions o;
    o.offscreen = true;
    o.hidden = true;
    o.vsync = false;
    o.width = 540;
    // 540 x 960 is exactly half the reference in both directions, so the scale is 0.5 whatever
    // matchWidthOrHeight says.
    o.height = 960;
    // Declared before the renderer, so it is also destroyed after it.
    Render::Window window(o);
    Render::Renderer renderer(Render::GlslDialect::Desktop330, 512);
    // Layout, pointer positions and every sample below rest on this size, so a mismatch ends the
    // test here.
    ASSERT_EQ(Screen::Width(), 540);

    TestSupport::FreshRun run;
    SceneManager sm;
    sm.LoadSceneFromData("Interface", nlohmann::json::parse(kInterface), "scenes/Interface.json");
    // A finger on the open lower half shows the joystick and pulls it to the right.
    Input::FeedPointer({1, PointerPhase::Down, {150, 760}});
    // 40 pixels are 80 canvas units, a little over half of the background's 150 unit radius. No Up
    // follows, so the finger is still down when the frame is drawn.
    Input::FeedPointer({1, PointerPhase::Move, {190, 760}});
    // The queued Down and Move have to be handled before BeginFrame moves the input on to its next
    // frame.
    Ui::EventSystem::Process();
    Input::BeginFrame();
    auto* stick = sm.GetSceneByName("Interface")->FindObjectOfType<Ui::FloatingJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_GT(stick->Direction().x, 0.5f);

    Render::RenderView view;
    // Every channel stays below 0.9, so Bright never counts bare background.
    view.background = Color(0.62f, 0.78f, 0.86f);
    renderer.BeginFrame();
    Render::DrawList2D ui;
    // Gathers the canvases into the list, which must be filled before it is submitted and
    // submitted before Render.
    Ui::Canvas::BuildDrawLists(ui);
    renderer.SubmitDrawList(ui);
    renderer.Render(view, Screen::Width(), Screen::Height());
    EXPECT_GT(renderer.Stats().drawCalls2D, 1);
    // The directory object lives to the end of the test, so the file is still there when it is
    // read back.
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "ui_canvas.png").string();
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    // The picture is already on disk, so the scene can go; stick must not be used after this.
    sm.UnloadAll();

    Shot shot;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; channels only receives the
    // file's own count.
    stbi_uc* data = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 4);
    ASSERT_NE(data, nullptr);
    // Copied into the vector so that the stb_image buffer can be freed right away.
    shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 4);
    stbi_image_free(data);

    // The progress bar (pixels 95..445 across, 80..102 down) is green to 60 %, dark after.
    const Vector3 green(0x52 / 255.0f, 0xd6 / 255.0f, 0x6b / 255.0f);
    // The bar is 350 pixels wide from x = 95, so 60 % ends at 95 + 210 = 305. The samples at 150
    // and 290 lie before that edge and 330 lies past it.
    EXPECT_TRUE(Near(shot.At(150, 91), green));
    EXPECT_TRUE(Near(shot.At(290, 91), green));
    EXPECT_FALSE(Near(shot.At(330, 91), green, 0.2f));
    // The super button's charge fills its left half, clockwise from the bottom.
    const Vector3 orange(1, 0xb3 / 255.0f, 0x21 / 255.0f);
    // The button covers x 400..510 and y 640..750, and the charge is inset by 6 pixels, which puts
    // its centre at (455, 695) with a radius of 49. Both samples lie 43 pixels to the side of that
    // centre, inside the disc but clear of the 55 pixel wide icon.
    EXPECT_TRUE(Near(shot.At(412, 700), orange));
    EXPECT_FALSE(Near(shot.At(498, 700), orange, 0.2f));
    // The continue button is green with white letters across its middle.
    EXPECT_TRUE(Near(shot.At(145, 430), Vector3(0x34 / 255.0f, 0xb8 / 255.0f, 0x56 / 255.0f)));
    // The window must stay inside the button (x 130..410, y 403..477), because the panel around it
    // is itself brighter than 0.9 and would be counted. 300 of its 6000 pixels are enough, so the
    // exact letter shapes do not matter.
    EXPECT_GT(shot.Bright(170, 415, 370, 445), 300);
    // The title's letters are bright over the dark bar; the joystick's knob sits right of the finger.
    EXPECT_GT(shot.Bright(170, 10, 370, 60), 300);
    // The 40 x 30 window is centred on (190, 760), where the finger ended. The handle is 130 units
    // or 65 pixels across, so it can fill the window, and 200 of 1200 pixels suffice.
    EXPECT_GT(shot.Bright(170, 745, 210, 775), 200);
}
