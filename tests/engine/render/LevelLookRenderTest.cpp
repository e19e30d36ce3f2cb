// The level's backdrop, floor cells and contact shadows as they come out on screen.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Engine::Render;
using Engine::Render::Testing::GlTestWindow;

namespace {

// The Rec. 709 weights add up to 1, so a grey keeps its value: (0.5, 0.5, 0.5) gives 0.5. Green
// counts most and blue least.
float Luminance(Vector3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// Renders small pictures and samples them at chosen pixels or world points. A test aims with
// LookFrom, calls Draw, then reads through At or AtWorld; AtWorld projects with the current
// `view`, so the view must not change between the draw and the reading. The renderer, its lighting
// and the material library are shared beyond one test, which is why SetUp resets them and TearDown
// puts the lighting back.
class LevelLook : public ::testing::Test {
protected:
    void SetUp() override {
        gl.window->MakeCurrent();
        materials.Clear();
        saved = renderer.GetLighting();
        // A reference, so the assignment below changes the renderer itself; the copy in `saved`
        // has to be taken first.
        Lighting& l = renderer.GetLighting();
        l = Lighting{};
        l.shadowStrength = 0;  // the sun's shadow map stays out of these pictures
        l.sky = true;
        view.aspect = static_cast<float>(kWidth) / kHeight;
        view.background = Color(1, 0, 1);  // never seen while the sky is drawn
    }
    void TearDown() override { renderer.GetLighting() = saved; }

    void LookFrom(Vector3 position, Vector3 at) {
        view.position = position;
        view.rotation = Math::LookRotation(at - position);
    }
    // Maps a world point to a pixel with row 0 at the top: the middle of the view, (0, 0) after
    // the divide by w, becomes (90, 160), and y = 1 becomes row 0. The point must be in front of
    // the camera, where clip.w is positive.
    Vector2 PixelOf(Vector3 world) const {
        Vector4 clip = view.ViewProjection() * Vector4(world, 1);
        Vector3 ndc = Vector3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
    }
    // Points outside the picture read the nearest border pixel. Rows are stored top first at 4
    // bytes a pixel, so (90, 160) starts at byte (160 * 180 + 90) * 4 = 115560; alpha is dropped.
    Vector3 At(Vector2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
        const uint8_t* px = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        return Vector3(px[0], px[1], px[2]) / 255.0f;
    }
    Vector3 AtWorld(Vector3 world) const { return At(PixelOf(world)); }
    /// Draws the given submissions (and the scene's draw sources) and reads the frame back.
    template <typename F>
    void Draw(F&& submit) {
        // Submissions belong to the frame opened here, so `submit` has to run after this call and
        // before Render.
        renderer.BeginFrame();
        submit();
        renderer.SubmitSceneRenderers();
        renderer.Render(view, kWidth, kHeight);
        pixels = Screenshot::ReadFramebuffer(kWidth, kHeight);
    }
    // One untinted instance with an identity matrix: where the floor lies comes entirely from the
    // mesh description.
    void Floor(MaterialId material, const char* mesh = "plane 40x40") {
        InstanceData ground{Matrix4(1), {1, 1, 1, 1}};
        renderer.SubmitInstances(MeshLibrary::Instance().Get(mesh), material, &ground, 1);
    }

    static constexpr int kWidth = 180, kHeight = 320;
    GlTestWindow& gl = GlTestWindow::Get();
    Renderer& renderer = *gl.renderer;
    MaterialLibrary& materials = MaterialLibrary::Instance();
    RenderView view;
    Lighting saved;
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST_F(LevelLook, TheSkyDeepensUpwardAndTheSeaDarkensDownward) {
    LookFrom({0, 10, 0}, {0, 10, 10});  // level, the horizon across the middle
    view.fieldOfView = 100;
    Draw([] {});
    EXPECT_EQ(renderer.Stats().drawCalls, 1) << "the backdrop is one draw";
    // Samples rows 2, 160 and 317 of the middle column: near the top, on the horizon and near the
    // bottom.
    const Vector3 top = At({kWidth / 2.0f, 2}), horizon = At({kWidth / 2.0f, kHeight / 2.0f}),
                  bottom = At({kWidth / 2.0f, kHeight - 3.0f});
    EXPECT_LT(top.x, 0.6f) << "no trace of the flat background";
    EXPECT_GT(top.z, top.x + 0.2f) << "the zenith is a deep blue";
    EXPECT_GT(Luminance(horizon), Luminance(top) + 0.1f) << "the horizon is the palest";
    EXPECT_GT(Luminance(horizon), Luminance(bottom) + 0.25f) << "the sea is deep below";
    EXPECT_GT(bottom.z, bottom.x + 0.1f) << "and blue-green";

    renderer.GetLighting().sky = false;
    Draw([] {});
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
    // The background is (1, 0, 1), so a green of 0 identifies it.
    EXPECT_NEAR(At({kWidth / 2.0f, 2}).y, 0, 0.01f) << "without the sky, the flat background";
}

TEST_F(LevelLook, FarFloorFadesIntoTheBackdropBehindIt) {
    MaterialId floor = materials.AddShared(Material("Floor", Color(0.91f, 0.82f, 0.66f)));
    Lighting& l = renderer.GetLighting();
    // From (0, 4, -10) the near sample at z = -5 is about 6.4 units away, just past the fog's
    // start, and the far one at z = 45 about 55, well beyond its end. The floor spans z from -10
    // to 50, so both samples lie on it.
    l.fogStart = 5;
    l.fogEnd = 20;
    LookFrom({0, 4, -10}, {0, 0, 10});
    // A floor reaching from under the camera to well past the end of the fog.
    Draw([&] { Floor(floor, "plane 10x60 offset 0,0,20"); });
    const Vector3 nearFloor = AtWorld({0, 0, -5}), farFloor = AtWorld({0, 0, 45});
    // Moves 81 pixels right in the same row, because the backdrop changes with height and only an
    // equal height gives a fair comparison.
    const Vector3 beside = At(PixelOf({0, 0, 45}) + Vector2(kWidth * 0.45f, 0));  // sea past the floor's edge
    EXPECT_GT(nearFloor.x, nearFloor.z + 0.1f) << "near, the floor's own warm colour";
    EXPECT_LT(glm::length(farFloor - beside), 0.06f) << "far, it is the backdrop's colour there";
}

TEST_F(LevelLook, FloorCellsShowSeamsOnTheUnitGridOnlyWhereTheMaterialAsks) {
    Material cells("Cells", Color(0.91f, 0.82f, 0.66f));
    cells.SetFloat("_Cells", 1);
    MaterialId withCells = materials.AddShared(cells);
    MaterialId plain = materials.AddShared(Material("Plain", Color(0.91f, 0.82f, 0.66f)));
    // The shift of 0.01 keeps the view direction from being exactly vertical; parallel to the up
    // vector, it would leave the camera's roll undefined.
    LookFrom({0.5f, 6, 0.5f - 0.01f}, {0.5f, 0, 0.5f});  // straight down at a cell
    view.fieldOfView = 40;
    Draw([&] { Floor(withCells); });
    const float centre = Luminance(AtWorld({0.5f, 0, 0.5f}));
    // Cells are one unit wide with seams at whole numbers: x = 0 and 1 and z = 1 bound the cell
    // around (0.5, 0.5), and z = -1 shows that the pattern goes on beyond it.
    for (Vector3 seam : {Vector3(1, 0, 0.5f), Vector3(0, 0, 0.5f), Vector3(0.5f, 0, 1), Vector3(0.5f, 0, -1)})
        EXPECT_LT(Luminance(AtWorld(seam)), centre * 0.8f) << "a seam at " << seam.x << ", " << seam.z;
    EXPECT_NEAR(Luminance(AtWorld({1.5f, 0, 0.5f})), centre, 0.02f) << "every cell looks alike";

    // Same colour without "_Cells", so a seam here would mean that the pattern ignores the
    // setting.
    Draw([&] { Floor(plain); });
    EXPECT_NEAR(Luminance(AtWorld({1, 0, 0.5f})), Luminance(AtWorld({0.5f, 0, 0.5f})), 0.01f) << "no seams";
}

TEST_F(LevelLook, ContactShadowsDarkenTheGroundUnderTheirObjectsInOneDraw) {
    materials.Clear();
    materials.EnsurePalette();
    MaterialId floor = materials.Find("Floor");
    ASSERT_TRUE(materials.Find("BlobShadow").IsValid());
    SceneManager scenes;
    Physics::PhysicsWorld world;
    Scene& scene = scenes.CreateScene("Blobs");
    GameObject& ground = scene.CreateObject("Ground");
    // A box 1 unit tall centred at -0.5 has its top at y = 0, where the characters stand. It
    // reaches 4 units out in x and z, so the spot at x = 20 has no ground under it.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<Physics::BoxCollider>()->SetSize({8, 1, 8});
    const Vector3 spots[] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 2}, {20, 0, 0}};  // the last over the void
    for (Vector3 p : spots) {
        GameObject& go = scene.CreateObject("Character");
        go.transform().SetPosition(p);
        go.AddComponent<BlobShadow>();
    }
    // No physics step runs in this test, so the collider's transform is brought up to date by hand
    // before the blobs look for ground.
    world.SyncTransforms();
    LookFrom({0, 8, -6}, {0, 0, 0.5f});

    // The drawn box matches the collider's size and place, so the blobs land on the visible
    // surface.
    Draw([&] { Floor(floor, "box 8x1x8 offset 0,-0.5,0"); });
    // One floor and three blobs; the sky adds a draw call but no instance.
    EXPECT_EQ(renderer.Stats().instances, 1 + 3) << "no blob without ground below";
    EXPECT_EQ(renderer.Stats().drawCalls, 3) << "sky, floor and every blob together";
    // Compares the spot with ground 1.2 units further along z, outside the blob, so the check does
    // not depend on the floor's own brightness.
    for (Vector3 p : {spots[0], spots[1], spots[2]})
        EXPECT_LT(Luminance(AtWorld(p)), Luminance(AtWorld(p + Vector3(0, 0, 1.2f))) - 0.15f)
            << "dark under " << p.x << ", " << p.z;
    const float rim = Luminance(AtWorld(spots[0] + Vector3(0.35f, 0, 0)));
    EXPECT_GT(rim, Luminance(AtWorld(spots[0])) + 0.04f) << "soft: lighter toward the rim";
}

TEST(BlobShadowPlacement, ShrinksAndFadesWithHeightAboveTheGround) {
    // Heights are measured from the ground and limited to 0 up to the reach of 4. At height 2,
    // half the reach, the diameter has lost a quarter (0.75) and alpha is 0.5 squared, 0.25. In
    // the last case 9 - 1 = 8 exceeds the reach and gives the same result as 4.
    struct Case {
        float y, ground, diameter, alpha;
    } cases[] = {
        {0, 0, 1, 1},          // standing
        {-0.2f, 0, 1, 1},      // sunk into a risen cube
        {2, 0, 0.75f, 0.25f},  // halfway up
        {4, 0, 0.5f, 0},       // at the top of its reach
        {9, 1, 0.5f, 0},       // far above a raised ground
    };
    for (const Case& c : cases) {
        BlobShadow::Placement p = BlobShadow::PlaceOver({3, c.y, -1}, c.ground, 0.5f, 4);
        EXPECT_NEAR(p.diameter, c.diameter, 1e-5f) << c.y;
        EXPECT_NEAR(p.alpha, c.alpha, 1e-5f) << c.y;
        // The small lift keeps the blob from lying at the same depth as the ground, where the two
        // would flicker through each other.
        EXPECT_NEAR(p.center.y - c.ground, 0.015f, 1e-5f) << "just over the ground";
        EXPECT_EQ(Vector2(p.center.x, p.center.z), Vector2(3, -1));
    }
}

TEST(BlobShadowData, BadSettingsNameTheirField) {
    SceneManager scenes;
    for (const char* field : {"radius", "maxHeight"}) {
        // nlohmann::json turns a brace list into an object when its elements are all pairs that
        // begin with a string, and into an array otherwise. The extra braces around the object and
        // the component therefore make one-element arrays.
        nlohmann::json scene = {
            {"objects",
             {{{"name", "Hero"}, {"components", {{{"type", "Engine::Render::BlobShadow"}, {field, 0}}}}}}}};
        try {
            scenes.LoadSceneFromData("Bad", scene, "scenes/Bad.json");
            ADD_FAILURE() << field << " of 0 was taken";
        } catch (const SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}
