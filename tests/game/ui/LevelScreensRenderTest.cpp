// The main menu, the win screen and the fail screen drawn over the real main scene on two phone
// sizes: every part of them lies on the screen, the titles name the level, and the buttons show
// in their colours. BRIMVALE_TEST_SHOTS=<folder> keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameRun.h"
#include "game/ui/FailScreenView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/WinScreenView.h"

using Engine::Vector2;
using Engine::Vector3;
using TestSupport::GameRun;

namespace {

// The screen size in pixels, used as the test parameter; it sets both the window and the picture
// that is read back.
struct Size {
    int width, height;
};

// Runs the real game in a hidden window once for each screen size. The tests open a screen through
// its view, let its animation settle, draw one frame, and then check both the object tree and the
// pixels.
class LevelScreensRender : public ::testing::TestWithParam<Size> {
protected:
    // Window, renderer and game are created in that order, and TearDown releases them in reverse.
    void SetUp() override {
        const Size s = GetParam();
        Engine::Render::WindowOptions o;
        o.offscreen = true;
        o.hidden = true;
        o.vsync = false;
        o.width = s.width;
        o.height = s.height;
        window = std::make_unique<Engine::Render::Window>(o);
        renderer = std::make_unique<Engine::Render::Renderer>(Engine::Render::GlslDialect::Desktop330, 512);
        run = std::make_unique<GameRun>();
        // Set after the run exists but before its first frame, so that the first load picks up
        // level 3, the level the titles are checked against.
        Engine::Services::PreferenceStore::SetInt("TmpLevel", 3);
        run->Frames(40);  // the first level, and the veil's fade-out after its load
    }
    void TearDown() override {
        run.reset();
        renderer.reset();
        window.reset();
    }
    Engine::GameObject& Object(const std::string& name) {
        Engine::GameObject* go = run->Runtime().Scenes().DontDestroyOnLoadScene().Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    Engine::Rect ScreenRect(const std::string& name) {
        return Object(name).GetComponent<Engine::Ui::RectTransform>()->ScreenRect();
    }
    // Draws the next frame as the game loop does.
    void StartLevel() { Object("Main Menu").GetComponent<Brimvale::UI::MainMenuView>()->StartLevel(); }
    // Runs one game frame between BeginFrame and the submissions, then renders the scene and the
    // interface and returns the framebuffer as four bytes per pixel. The game therefore moves on
    // by a frame with each call, and rectangles read afterwards match the picture.
    std::vector<uint8_t> Draw(const std::string& name) {
        const Size s = GetParam();
        renderer->BeginFrame();
        run->Frames(1);
        renderer->SubmitSceneRenderers();
        Engine::Render::DrawList2D ui;
        Engine::Ui::Canvas::BuildDrawLists(ui);
        renderer->SubmitDrawList(ui);
        renderer->Render(Engine::Render::Renderer::MainView(), s.width, s.height);
        auto pixels = Engine::Render::Screenshot::ReadFramebuffer(s.width, s.height);
        // Writing the picture is optional and does not affect the result; the size in the file
        // name keeps the two runs from overwriting each other.
        if (const char* dir = std::getenv("BRIMVALE_TEST_SHOTS"))
            Engine::Render::Screenshot::WritePng(std::string(dir) + "/screens-" + name + "-" +
                                                     std::to_string(s.width) + "x" +
                                                     std::to_string(s.height) + ".png",
                                                 s.width, s.height, pixels);
        return pixels;
    }
    // Takes a point in pixels that must lie inside the picture, drops its fraction and ignores
    // alpha. On the 540 wide screen the point (100, 2) starts at byte (2 * 540 + 100) * 4 = 4720.
    Vector3 At(const std::vector<uint8_t>& rgba, Vector2 p) const {
        const size_t i = (static_cast<size_t>(p.y) * GetParam().width + static_cast<size_t>(p.x)) * 4;
        return Vector3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
    // Each channel is compared on its own; 0.08 allows about 20 of 255 steps.
    static bool Near(Vector3 a, Vector3 b, float eps = 0.08f) {
        return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
    }
    // Every graphic under `root` that is drawn lies wholly on the screen.
    void ExpectOnScreen(const std::string& root) {
        const Size s = GetParam();
        // Walks the tree with an explicit stack instead of recursion; the order of visits does not
        // matter to the checks.
        std::vector<Engine::GameObject*> stack{&Object(root)};
        int checked = 0;
        while (!stack.empty()) {
            Engine::GameObject* go = stack.back();
            stack.pop_back();
            // Skipping before the children are pushed leaves out the whole branch, as an inactive
            // parent hides everything below it.
            if (!go->ActiveSelf()) continue;
            for (Engine::Transform* child : go->transform().Children()) stack.push_back(&child->gameObject());
            auto* rt = go->GetComponent<Engine::Ui::RectTransform>();
            // Objects without a graphic draw nothing themselves, but their children are already on
            // the stack and still get checked.
            if (!rt || !go->GetComponent<Engine::Ui::Graphic>()) continue;
            const Engine::Rect r = rt->ScreenRect();
            ++checked;
            EXPECT_GE(r.x, -0.5f) << go->Name();
            EXPECT_GE(r.y, -0.5f) << go->Name();
            EXPECT_LE(r.x + r.width, s.width + 0.5f) << go->Name();
            EXPECT_LE(r.y + r.height, s.height + 0.5f) << go->Name();
        }
        // Guards against passing on an empty or mostly hidden tree, where no edge would have been
        // compared.
        EXPECT_GT(checked, 3) << root;
    }

    std::unique_ptr<Engine::Render::Window> window;
    std::unique_ptr<Engine::Render::Renderer> renderer;
    std::unique_ptr<GameRun> run;
};

// The expected button faces as 0 to 1 channels, for example 0x3c = 60, which is about 0.235.
const Vector3 kGreen = Vector3(0x3c, 0xcf, 0x6e) / 255.0f, kBlue = Vector3(0x2f, 0x7d, 0xe1) / 255.0f;

}  // namespace

TEST_P(LevelScreensRender, MainMenuWaitsWithItsHintOnScreen) {
    ASSERT_TRUE(Object("Main Menu").ActiveSelf());
    // The pixels are not needed here; the call advances a frame so that the layout is current, and
    // saves the picture if asked.
    Draw("main-menu");
    ExpectOnScreen("Main Menu");
    // The hint sits in the lower part of the screen, clear of the HUD at the top.
    const Engine::Rect hint = ScreenRect("Tap Hint Label");
    // Screen y grows downwards, so the hint must start below 576 on the 960 high screen and below
    // 1404 on the 2340 high one.
    EXPECT_GT(hint.y, GetParam().height * 0.6f);
}

TEST_P(LevelScreensRender, WinScreenShowsTheLevelTheRewardAndAGreenContinue) {
    // Goes through the menu's own method instead of a tap, so the level is under way before the
    // win screen opens.
    StartLevel();
    Brimvale::UI::WinScreenView::Instance()->ShowHide(true);
    run->Frames(30);  // the card's pop settles
    const auto pixels = Draw("win");
    ExpectOnScreen("Win Panel");
    EXPECT_EQ(Object("Win Level Title").GetComponent<Engine::Ui::Text>()->GetText(), "LEVEL 3");
    EXPECT_EQ(Object("Win Reward Text").GetComponent<Engine::Ui::Text>()->GetText(), "+150");
    // Read after Draw, so the rectangle belongs to the frame whose pixels are sampled below.
    const Engine::Rect button = ScreenRect("Continue Button");
    // A spot on the button's face left of its label.
    EXPECT_TRUE(Near(At(pixels, {button.x + button.width * 0.06f, button.y + button.height / 2}), kGreen));
    EXPECT_FALSE(Object("Level Info").ActiveSelf()) << "the HUD's level information is put away";
}

TEST_P(LevelScreensRender, FailScreenShowsTheLevelAndABlueRetry) {
    StartLevel();
    Brimvale::UI::FailScreenView::Instance()->ShowHide(true);
    // The same settling time as for the win card; a card still changing size would put the sampled
    // spot elsewhere.
    run->Frames(30);
    const auto pixels = Draw("fail");
    ExpectOnScreen("Fail Panel");
    EXPECT_EQ(Object("Fail Level Title").GetComponent<Engine::Ui::Text>()->GetText(), "LEVEL 3");
    const Engine::Rect button = ScreenRect("Restart Button");
    // Samples 6 percent in from the left edge at half height, which keeps clear of the label in
    // the middle.
    EXPECT_TRUE(Near(At(pixels, {button.x + button.width * 0.06f, button.y + button.height / 2}), kBlue));
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, LevelScreensRender, ::testing::Values(Size{540, 960}, Size{1080, 2340}),
                         [](const auto& info) {
                             // Names the instances 540x960 and 1080x2340. GoogleTest requires such
                             // names to be unique and accepts only letters, digits and
                             // underscores, hence the plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
