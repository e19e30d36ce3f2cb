// The main scene's interface on the real scene files: scripted taps reach the controls, the trace
// names the buttons, and the next frame drawn shows the change.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SoundPlayer.h"
#include "game/flow/GameRun.h"
#include "game/player/InputController.h"
#include "support/TempDir.h"

using Engine::Vector2;
using Engine::Vector3;
using nlohmann::json;
using TestSupport::GameRun;

namespace {

// A picture read back from disk: four bytes per pixel, row after row from the top, so points taken
// from interface rectangles can be looked up directly. The point given to At must lie inside the
// picture.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Vector3 At(Vector2 p) const {
        const uint8_t* px = &rgba[(static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x)) * 4];
        return Vector3(px[0], px[1], px[2]) / 255.0f;
    }
};

// True only if all three channels differ by less than eps; the default of 0.06 is about 15 of 255
// steps.
bool Near(Vector3 a, Vector3 b, float eps = 0.06f) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
}

Vector3 Hex(unsigned rgb) {
    return Vector3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
}

// Puts the sampled colour into failure messages, where a plain true or false would not show how
// far off it was.
std::string Text(Vector3 c) {
    return std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z);
}

// A phone-sized offscreen window (which sets the screen size) and the main scene running in it.
class MainInterface : public ::testing::Test {
protected:
    // Creates the window first, then the renderer, then the game, and runs past the level load so
    // that the veil does not cover the controls when a test begins.
    void SetUp() override {
        Engine::Render::WindowOptions o;
        o.offscreen = true;
        o.hidden = true;
        o.vsync = false;
        o.width = 540;
        o.height = 960;
        window = std::make_unique<Engine::Render::Window>(o);
        renderer = std::make_unique<Engine::Render::Renderer>(Engine::Render::GlslDialect::Desktop330, 512);
        run = std::make_unique<GameRun>();
        run->Frames(3);   // the main scene, then the first level
        run->Frames(30);  // the veil over the level load clears
    }
    void TearDown() override {
        // Released in the reverse order of creation: the game goes first, while the renderer and
        // window still exist.
        run.reset();
        renderer.reset();
        window.reset();
    }

    Engine::GameObject& Object(const std::string& name) {
        Engine::GameObject* go = run->Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name << " does not survive level loads";
        return *go;
    }
    // The centre in screen pixels from the top left, the form that both Tap and the picture lookup
    // take.
    Vector2 CentreOf(const std::string& name) {
        Engine::Rect r = Object(name).GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Taps (down, then up a tenth of a second later) through the scripted input, frame by frame.
    void Tap(Vector2 at) {
        const double t = Engine::Time::unscaledTime();
        // The script takes fractions, so pixels are divided by the window size set in SetUp: (270,
        // 480) becomes (0.5, 0.5). The divisors must change together with that size.
        const float x = at.x / 540, y = at.y / 960;
        Engine::ScriptedInput script = Engine::ScriptedInput::FromJson(
            json::array({{{"t", t + 0.02}, {"pointer", "down"}, {"x", x}, {"y", y}},
                         {{"t", t + 0.12}, {"pointer", "up"}}}),
            "taps");
        while (!script.Finished()) {
            // Feeding one frame ahead queues an event before the frame in which it falls due.
            script.Feed(Engine::Time::unscaledTime() + 1.0 / 60);
            run->Frames(1);
        }
    }
    // Draws the next frame as the game loop does and reads it back.
    Shot Draw(const std::string& name) {
        // The game frame runs between BeginFrame and the submissions, so the picture shows the
        // state after that frame, including what a tap just changed.
        renderer->BeginFrame();
        run->Frames(1);
        renderer->SubmitSceneRenderers();
        Engine::Render::DrawList2D ui;
        Engine::Ui::Canvas::BuildDrawLists(ui);
        renderer->SubmitDrawList(ui);
        renderer->Render(Engine::Render::Renderer::MainView(), 540, 960);
        const std::string file = (shots.Path() / ("main_interface_" + name + ".png")).string();
        EXPECT_TRUE(renderer->SaveScreenshot(file));
        Shot shot;
        int channels = 0;
        // The last argument makes stb_image deliver four channels whatever the file holds, which
        // the lookup in Shot relies on.
        stbi_uc* data = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 4);
        EXPECT_NE(data, nullptr) << file;
        // The pixels are copied into the vector because stb_image's own buffer is freed right
        // after.
        if (data) shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 4);
        stbi_image_free(data);
        return shot;
    }
    // Object names in the order they were clicked, so a test can check both which buttons reacted
    // and that no other one did.
    std::vector<std::string> Clicks() const {
        std::vector<std::string> out;
        for (const json& e : run->Events("ui_click")) out.push_back(e["object"]);
        return out;
    }

    std::unique_ptr<Engine::Render::Window> window;
    std::unique_ptr<Engine::Render::Renderer> renderer;
    std::unique_ptr<GameRun> run;
    TestSupport::TempDir shots;
};

// The toggle's face when on and when off. Their blue channels are 225 and 115, far more than the
// tolerance apart, so one cannot pass for the other.
const Vector3 kEnabled = Hex(0x2f7de1), kDisabled = Hex(0x596273);

}  // namespace

TEST_F(MainInterface, TapsOnSettingsAndSoundAreTracedAndShowOnTheNextFrame) {
    // A spot on the sound toggle's face, below its icon.
    const Vector2 sound = CentreOf("Sound Button") + Vector2(0, 21);
    const Shot collapsed = Draw("collapsed");
    // The wider tolerance makes this check stricter: the spot must be clearly different from the
    // button's blue, not merely a little off.
    EXPECT_FALSE(Near(collapsed.At(sound), kEnabled, 0.15f));

    Tap(CentreOf("Settings Button"));
    const Shot expanded = Draw("expanded");
    // The same spot turns blue once the settings are expanded, so the toggle is really drawn and
    // not just marked active.
    EXPECT_TRUE(Near(expanded.At(sound), kEnabled)) << Text(expanded.At(sound));

    Tap(CentreOf("Sound Button"));
    const Shot muted = Draw("muted");
    EXPECT_TRUE(Near(muted.At(sound), kDisabled)) << Text(muted.At(sound));
    // The switch must show in the sound player as well as in the picture.
    EXPECT_FALSE(Brimvale::Audio::SoundPlayer::Instance()->SoundEnabled);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Settings Button", "Sound Button"}));
}

TEST_F(MainInterface, DeveloperPanelOpensOverTheGameAndCloses) {
    Tap(CentreOf("Dev Menu Open Button"));
    EXPECT_TRUE(Object("Dev Menu Panel").ActiveSelf());
    // Draws a frame with the panel open; the picture itself is not compared.
    Draw("dev_menu");
    Tap(CentreOf("Dev Menu Close Button"));
    EXPECT_FALSE(Object("Dev Menu Panel").ActiveSelf());
    // Exactly these two clicks: neither tap also set off a control underneath.
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Dev Menu Open Button", "Dev Menu Close Button"}));
}

TEST_F(MainInterface, JoystickUnderTheControlsSteersTheInputController) {
    auto* input = Brimvale::Controllers::InputController::Instance();
    ASSERT_NE(input, nullptr);
    int touchEnds = 0;
    Engine::Subscription s = input->OnTouchEnd.Subscribe([&] { ++touchEnds; });
    Tap(CentreOf("Settings Button"));  // a control over the touch area keeps its finger
    // The tap was released over a button, so no touch end may have reached the joystick.
    EXPECT_EQ(touchEnds, 0);

    // Pointer events go straight to the input here, each with its own frame, because the test must
    // look at the joystick while the finger is still down.
    Engine::Input::FeedPointer({1, Engine::PointerPhase::Down, {270, 800}});
    run->Frames(1);
    Engine::Input::FeedPointer({1, Engine::PointerPhase::Move, {400, 800}});
    run->Frames(1);
    // The finger moved 130 px to the right at the same height, which must give a direction of one
    // along x.
    EXPECT_NEAR(input->JoystickDir().x, 1, 1e-4f);
    Draw("joystick");
    Engine::Input::FeedPointer({1, Engine::PointerPhase::Up, {400, 800}});
    run->Frames(1);
    EXPECT_EQ(touchEnds, 1);
    // Compared without tolerance: releasing sets the direction back to exactly zero.
    EXPECT_EQ(input->JoystickDir(), Vector3(0));
}
