// The tap-fast meter drawn on a phone-sized screen over the real main scene: the fill covers the
// meter as far as its value and no farther.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/finish/TapFastView.h"
#include "game/flow/GameRun.h"

using Engine::Vector2;
using Engine::Vector3;
using TestSupport::GameRun;

namespace {

// Shared by the window, the render call and the pixel lookup, which must agree on the row length.
constexpr int kWidth = 540, kHeight = 960;

class TapFastRender : public ::testing::Test {
protected:
    // The window comes first because the renderer needs its graphics context. The 40 frames let
    // the game bring up its main scene before the canvas is looked up.
    void SetUp() override {
        Engine::Render::WindowOptions o;
        o.offscreen = true;
        o.hidden = true;
        o.vsync = false;
        o.width = kWidth;
        o.height = kHeight;
        window = std::make_unique<Engine::Render::Window>(o);
        renderer = std::make_unique<Engine::Render::Renderer>(Engine::Render::GlslDialect::Desktop330, 512);
        run = std::make_unique<GameRun>();
        run->Frames(40);
        Engine::GameObject* canvas = run->Runtime().Scenes().DontDestroyOnLoadScene().Find("Tap Fast Canvas");
        ASSERT_NE(canvas, nullptr);
        view = canvas->GetComponent<Brimvale::TapFastView>();
        ASSERT_NE(view, nullptr);
    }
    // Releases in reverse order, so graphics resources are freed while the window's context still
    // exists.
    void TearDown() override {
        run.reset();
        renderer.reset();
        window.reset();
    }
    Engine::Rect ScreenRect(const std::string& name) {
        Engine::GameObject* go = run->Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        // A value has to be returned, so a missing object is reported as a non-fatal failure and
        // yields an empty rectangle.
        return go ? go->GetComponent<Engine::Ui::RectTransform>()->ScreenRect() : Engine::Rect{};
    }
    // Draws the next frame as the game loop does; BRIMVALE_TEST_SHOTS=<folder> keeps the picture.
    std::vector<uint8_t> Draw(const std::string& name) {
        renderer->BeginFrame();
        run->Frames(1);
        renderer->SubmitSceneRenderers();
        Engine::Render::DrawList2D ui;
        // The UI lists are built after the game frame has run, so the picture shows the fill as of
        // this frame.
        Engine::Ui::Canvas::BuildDrawLists(ui);
        renderer->SubmitDrawList(ui);
        renderer->Render(Engine::Render::Renderer::MainView(), kWidth, kHeight);
        auto pixels = Engine::Render::Screenshot::ReadFramebuffer(kWidth, kHeight);
        if (const char* dir = std::getenv("BRIMVALE_TEST_SHOTS"))
            Engine::Render::Screenshot::WritePng(std::string(dir) + "/tap-fast-" + name + ".png", kWidth,
                                                 kHeight, pixels);
        return pixels;
    }
    static Vector3 At(const std::vector<uint8_t>& rgba, Vector2 p) {
        // Four bytes per pixel, row after row, with fractions cut off: the point (10.7, 2) starts
        // at byte (2 * 540 + 10) * 4 = 4360. The point must lie inside the picture.
        const uint8_t* px = &rgba[(static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)) * 4];
        return Vector3(px[0], px[1], px[2]) / 255.0f;
    }
    // Every channel has to be within the margin; 0.08 is about 20 of 255 steps.
    static bool Near(Vector3 a, Vector3 b, float eps = 0.08f) {
        return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
    }

    std::unique_ptr<Engine::Render::Window> window;
    std::unique_ptr<Engine::Render::Renderer> renderer;
    std::unique_ptr<GameRun> run;
    Brimvale::TapFastView* view = nullptr;
    // Take the place of a player's signals, so the test decides when the leap and the wave happen.
    Engine::Signal<> onFinishJump, onFinishWave;
};

}  // namespace

TEST_F(TapFastRender, TheMeterFillsFromTheLeftAsFarAsItsValue) {
    view->Attach(onFinishJump, onFinishWave);
    onFinishJump.Raise();
    Engine::Ui::Button* button = run->Runtime()
                                     .Scenes()
                                     .DontDestroyOnLoadScene()
                                     .Find("Tap Fast Button")
                                     ->GetComponent<Engine::Ui::Button>();
    for (int i = 0; i < 3; ++i) {
        button->Click();
        run->Frames(6);
    }
    const auto pixels = Draw("leap");
    // Read after drawing, because Draw runs one more frame and the value has to match the picture.
    const float fill = view->FillAmount();
    // Keeps the edge of the fill well away from both sample points below, and from either end of
    // the meter.
    ASSERT_GT(fill, 0.3f);
    ASSERT_LT(fill, 0.8f);
    const Engine::Rect meter = ScreenRect("Tap Fast Meter Fill");
    const float y = meter.y + meter.height / 2;
    const Vector3 gold = Vector3(0xff, 0xcc, 0x1f) / 255.0f;
    // Samples the middle of the filled part and then the middle of the rest. With a fill of 0.5
    // these are at a quarter and three quarters of the width.
    EXPECT_TRUE(Near(At(pixels, {meter.x + meter.width * fill * 0.5f, y}), gold));
    // The wider margin makes this check stricter: the colour must be clearly different from gold,
    // not just slightly off.
    EXPECT_FALSE(Near(At(pixels, {meter.x + meter.width * (fill + 1) * 0.5f, y}), gold, 0.3f));

    // Once the wave picks the radius the meter goes with its button.
    onFinishWave.Raise();
    const auto after = Draw("after");
    // The same point that was gold before the wave, so the change comes from the meter being
    // hidden.
    EXPECT_FALSE(Near(At(after, {meter.x + meter.width * fill * 0.5f, y}), gold, 0.3f));
}
