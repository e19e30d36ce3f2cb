/*
 * Loads scenes from JSON and checks both ends of the path: a good scene is submitted, rendered
 * through its main camera and read back as pixels and counters, and a bad component must be
 * refused with an error naming its object and field. The GL window, its renderer, the material
 * library and the screen size are shared across the process, so the fixture makes the context
 * current and resets the library and the size before each test.
 */
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Engine::Render;
using Engine::Render::Testing::GlTestWindow;
using nlohmann::json;

namespace {

class SceneRender : public ::testing::Test {
protected:
    // The order counts: SetSize comes last, so that opening the window cannot overwrite the test's
    // size.
    void SetUp() override {
        GlTestWindow::Get().window->MakeCurrent();  // opening the window sets the screen size
        MaterialLibrary::Instance().Clear();
        Screen::SetSize(kWidth, kHeight);
    }
    // Gives the message of the SceneDataError raised by a scene whose one object, 'Thing', holds
    // the component, or an empty string when it loads. An empty string fails the searches made in
    // it, so an accepted component is caught too.
    std::string ErrorOf(const json& component) {
        json scene = {{"objects", {{{"name", "Thing"}, {"components", {component}}}}}};
        try {
            scenes.LoadSceneFromData("Bad", scene, "scenes/Bad.json");
        } catch (const SceneDataError& e) {
            return e.what();
        }
        return "";
    }
    static constexpr int kWidth = 180, kHeight = 320;
    SceneManager scenes;
};

}  // namespace

TEST_F(SceneRender, SceneFileRenderersCameraAndLightDrawThroughTheMainCamera) {
    json data = json::parse(R"({
      "objects": [
        { "name": "Main Camera", "position": [0, 8, -8], "rotation": [45, 0, 0],
          "components": [ { "type": "Engine::Render::Camera", "fieldOfView": 50 } ] },
        { "name": "Sun", "rotation": [50, -30, 0],
          "components": [ { "type": "Engine::Render::DirectionalLight", "intensity": 0.9, "fog": false } ] },
        { "name": "Floor", "components": [ { "type": "Engine::Render::MeshRenderer", "mesh": "plane 30x30",
                                               "materials": ["Floor"], "castShadows": false } ] },
        { "name": "Player", "position": [0, 1, 0],
          "components": [ { "type": "Engine::Render::MeshRenderer", "mesh": "capsule", "materials": ["Player"] } ] },
        { "name": "Hidden", "position": [0, 1, 0], "active": false,
          "components": [ { "type": "Engine::Render::MeshRenderer", "mesh": "box 3x3x3", "materials": ["Enemy"] } ] }
      ] })");
    scenes.LoadSceneFromData("Level", data, "scenes/Level.json");
    // Fatal, because the camera and the light are both dereferenced further down.
    ASSERT_NE(Camera::Main(), nullptr);
    ASSERT_NE(DirectionalLight::Active(), nullptr);

    Renderer& r = *GlTestWindow::Get().renderer;
    r.BeginFrame();
    r.SubmitSceneRenderers();
    RenderView view = Renderer::MainView();
    r.Render(view, kWidth, kHeight);
    EXPECT_EQ(r.Stats().instances, 2) << "the inactive object's renderer is not drawn";
    // The floor has castShadows off, which keeps it out of the shadow pass; otherwise there would
    // be 5.
    EXPECT_EQ(r.Stats().drawCalls, 4) << "the sky, floor and player, the player also in the shadow pass";
    EXPECT_NEAR(r.GetLighting().direction.y, DirectionalLight::Active()->transform().Forward().y, 1e-6f);

    auto pixels = Screenshot::ReadFramebuffer(kWidth, kHeight);
    Vector3 centre = Camera::Main()->WorldToScreenPoint({0, 1, 0});
    // The screen point is used without a flip, so it and the pixel rows must count y from the same
    // edge.
    const uint8_t* px = &pixels[(static_cast<size_t>(centre.y) * kWidth + static_cast<size_t>(centre.x)) * 4];
    // Compares the channels with each other because lighting changes brightness. The bytes widen
    // to int, so adding 60 cannot wrap.
    EXPECT_GT(px[2], px[0] + 60) << "the player's blue at the screen point of its centre";
}

TEST_F(SceneRender, BadRendererSettingsNameTheField) {
    struct Case {
        json component;
        const char* expected;
    };
    // Each text is a fragment of the message. The camera with near 5 and far 1 is about the pair,
    // and the error has to name the far plane.
    const Case cases[] = {
        {{{"type", "Engine::Render::MeshRenderer"}}, "field 'mesh': missing"},
        {{{"type", "Engine::Render::MeshRenderer"}, {"mesh", "pyramid"}}, "field 'mesh': mesh 'pyramid'"},
        {{{"type", "Engine::Render::MeshRenderer"}, {"mesh", "box"}, {"materials", {"NoSuch"}}},
         "field 'materials': unknown material 'NoSuch'"},
        {{{"type", "Engine::Render::Camera"}, {"fieldOfView", 200}}, "field 'fieldOfView'"},
        {{{"type", "Engine::Render::Camera"}, {"nearClipPlane", 5}, {"farClipPlane", 1}},
         "field 'farClipPlane'"},
        {{{"type", "Engine::Render::DirectionalLight"}, {"shadowStrength", 2}}, "field 'shadowStrength'"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf(c.component);
        EXPECT_NE(error.find("object 'Thing'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
