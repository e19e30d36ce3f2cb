/*
 * Renders into a hidden window and judges the pixels, the frame statistics and the trace events.
 * Most tests submit meshes or a 2D draw list, call Render, save a PNG and load it again, so the
 * screenshot path is tested along with the drawing. Window, renderer and material library are
 * shared; the fixture makes the GL context current and sets up its own materials, camera and light
 * direction before a test draws.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>

#include "GlTestWindow.h"
#include "engine/core/Trace.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/render/detail/MeshLibrary.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Render;
using Engine::Render::Testing::GlTestWindow;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Clamps to the border like a texture lookup. The image must hold pixels: an empty one has
    // nothing to clamp to.
    Vector3 At(Vector2 p) const {
        int x = std::clamp(static_cast<int>(p.x), 0, width - 1),
            y = std::clamp(static_cast<int>(p.y), 0, height - 1);
        const uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return Vector3(px[0], px[1], px[2]) / 255.0f;
    }
};

Image LoadPng(const std::string& path) {
    Image img;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below uses 4 bytes a pixel
    // and not `channels`, which reports the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    // A failed load returns an image without pixels, so the caller has to notice it.
    if (!data) return img;
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

// The weights add up to 1, so white gives 1 and lit and shadowed floor can be compared as single
// numbers.
float Luminance(Vector3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        gl.window->MakeCurrent();
        materials.Clear();
        floor = materials.AddShared(Material("Floor", Color(0.91f, 0.86f, 0.77f)));
        player = materials.AddShared(Material("Player", Color(0.18f, 0.49f, 0.88f)));
        view.position = {0, 9, -9};
        // From (0, 9, -9) this looks down at 45 degrees straight at the origin, where the box
        // stands.
        view.rotation = Math::LookRotation(Vector3(0, -9, 9));
        view.aspect = static_cast<float>(kWidth) / kHeight;
        view.background = Color(0.62f, 0.78f, 0.86f);
        // The light falls at 45 degrees towards +X, so a shadow on the floor is as long as its
        // caster is high.
        renderer.GetLighting().direction = glm::normalize(Vector3(1, -1, 0));
    }

    Vector2 PixelOf(Vector3 world) const {
        Vector4 clip = view.ViewProjection() * Vector4(world, 1);
        Vector3 ndc = Vector3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
    }

    // Submits three batches: the floor, a 2-unit box standing on it with its top at y = 2, and the
    // extra cubes, which share the floor's material but not its mesh. With no extra cubes the
    // third one is empty.
    void DrawBoxOnFloor(size_t extraCubes = 0) {
        renderer.BeginFrame();
        InstanceData ground{Matrix4(1), {1, 1, 1, 1}};
        renderer.SubmitInstances(MeshLibrary::Instance().Get("plane 40x40"), floor, &ground, 1);
        InstanceData box{glm::translate(Matrix4(1), Vector3(0, 1, 0)), {1, 1, 1, 1}};
        renderer.SubmitInstances(MeshLibrary::Instance().Get("box 2x2x2"), player, &box, 1);
        std::vector<InstanceData> cubes(extraCubes);
        // Lays the cubes out in rows of 100, below the floor at y = -2: cube 250 gets x = 50 - 50
        // = 0 and z = 2 + 30 = 32.
        for (size_t i = 0; i < extraCubes; ++i)
            cubes[i].model =
                glm::translate(Matrix4(1), Vector3(float(i % 100) - 50, -2.0f, float(i / 100) + 30));
        renderer.SubmitInstances(MeshLibrary::Instance().Get("box 0.9x0.9x0.9"), floor, cubes.data(),
                                 cubes.size());
        renderer.Render(view, kWidth, kHeight);
    }

    static constexpr int kWidth = 270, kHeight = 480;
    GlTestWindow& gl = GlTestWindow::Get();
    Renderer& renderer = *gl.renderer;
    MaterialLibrary& materials = MaterialLibrary::Instance();
    MaterialId floor, player;
    RenderView view;
};

}  // namespace

TEST_F(OffscreenRender, LitBoxWithShadowIsWrittenToPng) {
    DrawBoxOnFloor();
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "render_lit_box.png").string();
    // Capturing starts after the frame is drawn, so both events looked for below come from
    // SaveScreenshot.
    Trace::Capture(true);
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    auto events = Trace::TakeCaptured();
    Trace::Capture(false);

    Image img = LoadPng(file);
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    const Vector3 background(0.62f, 0.78f, 0.86f);
    int drawn = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) drawn += glm::length(img.At({x, y}) - background) > 0.05f;
    // Looks at every fourth pixel both ways; a quarter of 67 * 120 samples, 2010, must differ from
    // the background.
    EXPECT_GT(drawn, (img.width / 4) * (img.height / 4) / 4) << "the floor and the box cover the view";

    Vector3 top = img.At(PixelOf({0, 2, 0}));
    EXPECT_GT(top.z, top.x + 0.2f) << "the box shows its blue";
    // The light travels towards +X: the floor right of the box lies in its shadow.
    float shadowed = Luminance(img.At(PixelOf({2.0f, 0, 0})));
    // The box ends at x = 1 and is 2 high, so its shadow covers x from 1 to 3 and the sample at 2
    // is in the middle. The one at -2.5 lies on the side the light comes from.
    float lit = Luminance(img.At(PixelOf({-2.5f, 0, 0})));
    EXPECT_LT(shadowed, lit * 0.8f) << "shadowed " << shadowed << " lit " << lit;

    ASSERT_GE(events.size(), 2u);
    bool stats = false, shot = false;
    for (const auto& e : events) {
        // Floor and box make 2 instances; the empty cube submission must add none.
        if (e["event"] == "render_stats")
            stats = e["drawCalls"] == renderer.Stats().drawCalls && e["instances"] == 2;
        if (e["event"] == "screenshot") shot = e["file"] == file;
    }
    EXPECT_TRUE(stats);
    EXPECT_TRUE(shot);
}

TEST_F(OffscreenRender, DrawCallsStayFlatAsCubesMultiply) {
    DrawBoxOnFloor(100);
    const FrameStats few = renderer.Stats();
    DrawBoxOnFloor(10000);
    const FrameStats many = renderer.Stats();
    // A hundred times the cubes still go out in one batch, so just the instance count may grow.
    EXPECT_EQ(few.drawCalls, many.drawCalls);
    EXPECT_EQ(many.batches, 3);
    EXPECT_EQ(many.drawCalls, 6) << "three batches, each in the shadow and the colour pass";
    EXPECT_EQ(many.instances, 10002);
}

TEST_F(OffscreenRender, InterfaceBatchesDrawOverTheScene) {
    DrawList2D ui;
    ui.AddQuad(nullptr, Rect{10, 10, 50, 30}, {0, 0}, {1, 1}, Color(1, 0, 0, 1));
    auto image = std::make_shared<Image2D>();
    image->width = image->height = 2;
    // Four white pixels of 4 bytes, so what shows on screen is the tint.
    image->pixels.assign(16, 255);
    ui.AddQuad(image, Rect{100, 400, 40, 40}, {0, 0}, {1, 1}, Color(0, 1, 0, 1));
    renderer.BeginFrame();
    renderer.SubmitDrawList(ui);
    renderer.Render(view, kWidth, kHeight);
    // The quads use different images and cannot share a draw.
    EXPECT_EQ(renderer.Stats().drawCalls2D, 2);
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "render_ui.png").string();
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    Image img = LoadPng(file);
    // Both points lie inside their quads, counted from the top left: x 10 to 60 and y 10 to 40,
    // then x 100 to 140 and y 400 to 440.
    Vector3 red = img.At({30, 20}), green = img.At({120, 420});
    EXPECT_GT(red.x, 0.95f);
    EXPECT_LT(red.y, 0.05f);
    EXPECT_GT(green.y, 0.95f);
    EXPECT_LT(green.x, 0.05f);
}

// An image that can be made again (a sprite from its file) lives in the driver only once drawn,
// and is made again for a renderer of its own (another GL context, say).
TEST_F(OffscreenRender, AnImageThatCanBeMadeAgainKeepsNoCpuCopyOnceUploaded) {
    auto image = std::make_shared<Image2D>();
    image->width = image->height = 2;
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    image->pixels = red;
    int remade = 0;
    image->remake = [&] {
        ++remade;
        return red;
    };
    DrawList2D ui;
    ui.AddQuad(image, Rect{100, 400, 40, 40}, {0, 0}, {1, 1}, Color(1, 1, 1, 1));
    // Draws the quad with the given renderer and reads back its centre, pixel (120, 420), straight
    // from the framebuffer.
    auto drawnRed = [&](Renderer& r) {
        r.BeginFrame();
        r.SubmitDrawList(ui);
        r.Render(view, kWidth, kHeight);
        const std::vector<uint8_t> px = Screenshot::ReadFramebuffer(kWidth, kHeight);
        const uint8_t* p = &px[(420 * static_cast<size_t>(kWidth) + 120) * 4];
        return p[0] > 240 && p[1] < 15;
    };
    EXPECT_TRUE(drawnRed(renderer));
    EXPECT_TRUE(image->pixels.empty()) << "released once the driver holds them";
    // The CPU pixels are gone by now, and `remade` staying at 0 proves that the texture was
    // reused.
    EXPECT_TRUE(drawnRed(renderer)) << "drawn from the driver's copy";
    EXPECT_EQ(remade, 0);
    {
        // This renderer has uploaded nothing yet and finds no CPU copy, so it must call `remake`
        // once, after which the pixels are released again.
        Renderer other(GlslDialect::Desktop330, 256);
        EXPECT_TRUE(drawnRed(other));
        EXPECT_EQ(remade, 1);
    }
    EXPECT_TRUE(image->pixels.empty());
}

TEST_F(OffscreenRender, CoverageImagesDrawTheirTintWithTheirChannelAsAlpha) {
    // A one-channel image (how font atlases are kept): full coverage shows the tint, none shows what
    // is under it, and a half covers half.
    DrawList2D ui;
    // Submitted first, so this blue lies under the coverage quad and shows wherever coverage is
    // missing.
    ui.AddQuad(nullptr, Rect{0, 0, 270, 270}, {0, 0}, {1, 1}, Color(0, 0, 1, 1));
    auto coverage = std::make_shared<Image2D>();
    coverage->width = 3;
    coverage->height = 1;
    coverage->channels = 1;
    coverage->pixels = {255, 0, 128};
    // Without filtering the three texels keep hard edges when stretched over 270 pixels. Each
    // fills 90, so the samples at 45, 135 and 225 hit their middles, and 128 / 255 gives about 0.5
    // of red and of blue.
    coverage->linearFilter = false;
    ui.AddQuad(coverage, Rect{0, 0, 270, 90}, {0, 0}, {1, 1}, Color(1, 0, 0, 1));
    renderer.BeginFrame();
    renderer.SubmitDrawList(ui);
    renderer.Render(view, kWidth, kHeight);
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "render_coverage.png").string();
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    Image img = LoadPng(file);
    const Vector3 full = img.At({45, 45}), none = img.At({135, 45}), half = img.At({225, 45});
    EXPECT_GT(full.x, 0.95f);
    EXPECT_LT(full.z, 0.05f);
    EXPECT_LT(none.x, 0.05f);
    EXPECT_GT(none.z, 0.95f);
    EXPECT_NEAR(half.x, 0.5f, 0.05f);
    EXPECT_NEAR(half.z, 0.5f, 0.05f);
}

TEST_F(OffscreenRender, UnwritableScreenshotPathFailsWithoutThrowing) {
    DrawBoxOnFloor();
    // The directories in this path do not exist; the failure has to arrive as a return value,
    // since an exception would fail the test.
    EXPECT_FALSE(renderer.SaveScreenshot(::testing::TempDir() + "no-such-dir/x/shot.png"));
}
