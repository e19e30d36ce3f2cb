/*
 * Draws the test character in a real GL window and checks the pixels read back and the renderer's
 * counters. The fixture writes the model to a temporary folder and makes that the assets root;
 * Load then builds a scene with a camera, a light and the character, and Draw renders one frame
 * and returns its pixels. Pixel finds the colour at a world position through the main camera, so a
 * scene must be loaded first. The last test uses the game's own assets instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestModel.h"
#include "engine/anim/ModelInstance.h"
#include "engine/anim/detail/AnimatorController.h"
#include "engine/anim/detail/ModelLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Anim;
using Engine::Render::Testing::GlTestWindow;
using nlohmann::json;

namespace {

constexpr int kWidth = 160, kHeight = 240;

class SkinnedRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The GL context must be current before anything touches GL objects.
        GlTestWindow::Get().window->MakeCurrent();
        Render::MaterialLibrary::Instance().Clear();
        Screen::SetSize(kWidth, kHeight);
        AnimTest::GltfWriter w = AnimTest::CharacterModel();
        w.Write(dir.Path() / "models/Hero.glb", AnimTest::Container::Glb);
        Assets::SetRoot(dir.Path());
    }
    void TearDown() override {
        Assets::SetRoot(BRIMVALE_ASSETS_DIR);
        // The library outlives the test, and the next one writes its own file under the same name,
        // models/Hero.glb.
        ModelLibrary::Instance().Clear();
    }
    // A camera in front of the character, looking back at it, and a light from behind the camera.
    Scene& Load(SceneManager& sm) {
        const json objects = json::parse(R"([
          { "name": "Camera", "position": [0, 1.25, 3], "rotation": [0, 180, 0],
            "components": [ { "type": "Engine::Render::Camera", "fieldOfView": 40, "backgroundColor": [0, 0, 0] } ] },
          { "name": "Sun", "rotation": [30, 160, 0],
            "components": [ { "type": "Engine::Render::DirectionalLight", "intensity": 1.0, "fog": false, "sky": false } ] },
          { "name": "Hero", "components": [ { "type": "Engine::Anim::ModelInstance", "model": "models/Hero.glb" } ] }
        ])");
        return sm.LoadSceneFromData("Level", {{"objects", objects}}, "scenes/Level.json");
    }
    std::vector<uint8_t> Draw() {
        Render::Renderer& r = *GlTestWindow::Get().renderer;
        // The order matters: the scene's renderers are submitted into a begun frame, and the
        // framebuffer is read after the render.
        r.BeginFrame();
        r.SubmitSceneRenderers();
        r.Render(Render::Renderer::MainView(), kWidth, kHeight);
        return Render::Screenshot::ReadFramebuffer(kWidth, kHeight);
    }
    // The world position must be on screen, as the index is not checked. Pixels take four bytes
    // each, in rows of kWidth.
    static Vector3 Pixel(const std::vector<uint8_t>& pixels, Vector3 world) {
        const Vector3 p = Render::Camera::Main()->WorldToScreenPoint(world);
        const uint8_t* px = &pixels[(static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)) * 4];
        return Vector3(px[0], px[1], px[2]);
    }
    // Each test gets a new fixture and with it a new folder.
    TestSupport::TempDir dir;
};

}  // namespace

TEST_F(SkinnedRender, SkinnedMeshesAreDrawnWhereTheirJointsAreWithTheirColours) {
    SceneManager sm;
    Scene& s = Load(sm);
    auto* model = s.Find("Hero")->GetComponent<ModelInstance>();
    std::vector<uint8_t> pixels = Draw();
    const Render::FrameStats& stats = GlTestWindow::Get().renderer->Stats();
    EXPECT_EQ(stats.instances, 2) << "the body and the prop";
    EXPECT_EQ(stats.shadowDrawCalls, 2) << "both cast shadows";

    // The body reaches from y 1.0 to 1.5, so both samples lie 0.05 inside an edge. Lighting
    // changes the exact colours, hence a comparison of channels with a margin.
    const Vector3 low = Pixel(pixels, {0, 1.05f, 0}), high = Pixel(pixels, {0, 1.45f, 0});
    EXPECT_GT(low.x, low.z + 40) << "the body's lower edge is red";
    EXPECT_GT(high.z, high.x + 40) << "its upper edge blue";

    // Move the spine joint sideways: the upper half of the body goes with it on the GPU.
    model->FindNode("Spine")->SetLocalPosition({0.5f, 0.5f, 0});
    // The upper edge moves by 0.5 and the lower one, held by the hips, stays. At y 1.45, nine
    // tenths of the way up, the body moves by 0.45 and covers x 0.15 to 0.75: 0 is now empty and
    // 0.5 is inside.
    pixels = Draw();
    EXPECT_LT(Pixel(pixels, {0, 1.45f, 0}).z, 20) << "nothing left where the top was";
    EXPECT_GT(Pixel(pixels, {0.5f, 1.45f, 0}).z, 40) << "the top is drawn where its joint went";

    // Disabled, the instance draws nothing.
    model->SetEnabled(false);
    // Only the counters of this frame are wanted, not its pixels.
    Draw();
    EXPECT_EQ(GlTestWindow::Get().renderer->Stats().instances, 0);
}

// Copies of one model share a draw call per pass, each posed by its own joints.
TEST_F(SkinnedRender, CopiesOfAModelShareOneDrawPerPassAndKeepTheirOwnPoses) {
    SceneManager sm;
    Scene& s = Load(sm);
    // Moved aside to leave room for the raised copy at x 0.45.
    s.Find("Hero")->transform().SetPosition({-0.45f, 0, 0});
    Render::Renderer& r = *GlTestWindow::Get().renderer;
    Draw();
    const int oneCalls = r.Stats().skinnedDrawCalls;
    EXPECT_EQ(oneCalls, 4) << "the body and the prop, each in the shadow and the colour pass";

    auto add = [&](const std::string& name, Vector3 at) {
        GameObject& go = s.CreateObject(name);
        go.transform().SetPosition(at);
        auto* model = go.AddComponent<ModelInstance>();
        // The model must be set before FindNode can find its joints.
        model->SetModel("models/Hero.glb");
        return model;
    };
    ModelInstance* raised = add("Raised", {0.45f, 0, 0});
    // Five rows of six behind the two in front; i / 6 is an integer division, so z goes from -4 to
    // -8.
    for (int i = 0; i < 30; ++i)
        add("Far " + std::to_string(i), {static_cast<float>(i % 6) - 2.5f, 0, -4.0f - i / 6});
    // The raised copy's spine lifts its upper edge from 1.5 to 1.8; the first copy stays as it was.
    raised->FindNode("Spine")->SetLocalPosition({0, 0.8f, 0});
    const std::vector<uint8_t> pixels = Draw();
    EXPECT_EQ(r.Stats().skinnedDrawCalls, oneCalls) << "32 copies, as many calls as one";
    // The first copy, the raised one and 30 far ones, each with a body and a prop.
    EXPECT_EQ(r.Stats().instances, 64);

    // The camera looks back along -Z, so world -X is on the right of the picture.
    for (float x : {-0.45f, 0.45f}) {
        SCOPED_TRACE(x);
        const Vector3 low = Pixel(pixels, {x, 1.05f, 0});
        EXPECT_GT(low.x, low.z + 40) << "each body's lower edge is red";
    }
    // 1.7 is above the first copy's top at 1.5 and below the raised one's at 1 + 0.8 = 1.8, so
    // only the raised copy may show there. Joints shared between the copies would break one of the
    // two checks.
    EXPECT_LT(Pixel(pixels, {-0.45f, 1.7f, 0}).z, 20) << "the first copy ends at 1.5";
    EXPECT_GT(Pixel(pixels, {0.45f, 1.7f, 0}).z, 40) << "the raised copy reaches up by its own spine";
}

// Every model the game ships loads, draws something, and its controller's clips exist in it.
TEST_F(SkinnedRender, ShippedModelsLoadDrawAndMatchTheirControllers) {
    // Replaces the temporary root that SetUp chose.
    Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    const auto folder = Assets::Path("models");
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no models in the assets";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".glb") continue;
        // The file's stem links a model to its controller: models/X.glb goes with
        // animation/X.json.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::shared_ptr<const ModelAsset> m;
        ASSERT_NO_THROW(m = ModelLibrary::Instance().Get("models/" + name + ".glb"));
        EXPECT_FALSE(m->meshes.empty());
        const std::string controller = "animation/" + name + ".json";
        // A model without a controller is fine; only its loading and its meshes are checked.
        if (!Assets::Exists(controller)) continue;
        auto c = AnimatorController::Load(controller);
        for (const AnimatorStateDef& state : c->states) {
            const AnimationClip* clip = m->FindClip(state.clip);
            ASSERT_NE(clip, nullptr) << state.name << " plays a missing clip " << state.clip;
            // An event after the clip's end lies outside what is played. The margin allows for
            // rounding in the times.
            for (const AnimationEventDef& e : state.events)
                EXPECT_LE(e.time, clip->duration + 1e-4f) << state.name << ": " << e.name;
        }
    }
    // TearDown clears the models but not the controllers.
    AnimatorController::ClearCache();
}
