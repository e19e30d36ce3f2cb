// Particles through the real GL renderer, offscreen: billboards must survive back-face culling and
// carry their colour, mesh particles too.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <memory>
#include <string>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr int kWidth = 180, kHeight = 320;

// Decodes the PNG again for each call and forces four channels, so the step of 4 bytes per pixel
// holds whatever the file stores. The point is truncated to a whole pixel and must lie inside the
// image. A file that can't be decoded gives -1 in each channel, which fails the brightness checks.
Vector3 PixelAt(const std::string& png, Vector2 p) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
    if (!data) return Vector3(-1);
    const stbi_uc* px = data + (static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4;
    Vector3 c = Vector3(px[0], px[1], px[2]) / 255.0f;
    stbi_image_free(data);
    return c;
}

}  // namespace

TEST(ParticleRender, BillboardsAndMeshParticlesShowTheirColours) {
    WindowOptions o;
    o.offscreen = true;
    o.hidden = true;
    o.vsync = false;
    o.title = "particle test";
    Window window(o);
    Renderer renderer(GlslDialect::Desktop330, 512);
    MaterialLibrary::Instance().AddShared(Material("TestSpark", Color(1, 1, 1)));
    MaterialLibrary::Instance().Get(MaterialLibrary::Instance().Find("TestSpark"))->SetFloat("_Unlit", 1);

    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Fx");
    ParticleEffect e;
    e.startSpeed = {0, 0};
    e.startLifetime = {5, 5};
    e.startSize = {3, 3};
    // One particle at time zero. With no speed and a life of 5 seconds it still sits at its
    // emitter when the frame is drawn after 0.01 s.
    e.bursts = {{0, 1, 1}};
    e.material = "TestSpark";
    e.startColors = {Color(1, 0, 0)};
    auto* billboard = scene.CreateObject("Billboard").AddComponent<ParticleSystem>();
    billboard->SetEffect(e);
    billboard->transform().SetPosition({-2, 0, 0});
    e.render = ParticleRenderMode::Mesh;
    e.startColors = {Color(0, 1, 0)};
    auto* mesh = scene.CreateObject("Mesh").AddComponent<ParticleSystem>();
    mesh->SetEffect(e);
    mesh->transform().SetPosition({2, 0, 0});
    for (ParticleSystem* ps : {billboard, mesh}) {
        ps->Play();
        ps->Simulate(0.01f);
    }

    RenderView view;
    view.position = {0, 6, -10};
    // The view direction is the camera position negated, so the camera looks at the origin and the
    // emitters at x -2 and 2 lie evenly on either side.
    view.rotation = Math::LookRotation(Vector3(0, -6, 10));
    view.aspect = static_cast<float>(kWidth) / kHeight;
    view.background = Color(0, 0, 0.5f);
    renderer.BeginFrame();
    ParticleRenderer::SubmitAll(renderer.Queue(), view);
    renderer.Render(view, kWidth, kHeight);
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "particles.png").string();
    ASSERT_TRUE(renderer.SaveScreenshot(file));

    // Projects a world point to image pixels. Image rows count down from the top while ndc y
    // points up, hence the flipped sign: ndc (0, 0) gives (90, 160) and ndc y 1 gives row 0.
    auto pixelOf = [&](Vector3 world) {
        Vector4 clip = view.ViewProjection() * Vector4(world, 1);
        Vector3 ndc = Vector3(clip) / clip.w;
        return Vector2((ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight);
    };
    const Vector3 red = PixelAt(file, pixelOf({-2, 0, 0}));
    const Vector3 green = PixelAt(file, pixelOf({2, 0, 0}));
    EXPECT_GT(red.x, 0.8f) << red.x << " " << red.y << " " << red.z;
    // The background has 0.5 blue, so low blue shows that the particle was drawn over it.
    EXPECT_LT(red.z, 0.2f);
    EXPECT_GT(green.y, 0.8f) << green.x << " " << green.y << " " << green.z;
    EXPECT_LT(green.z, 0.2f);
    // Both systems use the same material, yet the billboard and the mesh particle need a batch
    // each.
    EXPECT_EQ(renderer.Stats().batches, 2);
}
