// The waves manager and the floor cubes in the real main and level scenes.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <set>

#include "../flow/GameRun.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConfigRefs.h"
#include "game/level/LevelMap.h"
#include "game/level/LiftComponent.h"
#include "game/session/GameController.h"
#include "game/waves/WavesManager.h"

using Brimvale::Waves::WavesManager;
using Engine::Vector2;

namespace {
int LiveCubes() {
    auto& em = Engine::Ecs::World::Default().Entities();
    return em.CreateQuery(Engine::Ecs::QueryDesc().With<Brimvale::ECS::LiftComponent>())
        .CalculateEntityCount();
}
}  // namespace

TEST(WavesInGame, LevelCycleResetsTheWavesAndTheirCubesStayOnTheFloor) {
    TestSupport::GameRun run;
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    ASSERT_EQ(run.Events("level_loaded").size(), 1u);
    WavesManager* waves = WavesManager::Instance();
    ASSERT_NE(waves, nullptr);
    const int configured = Brimvale::ConfigRefs::Instance()->WaveConfig->Radius;
    EXPECT_EQ(waves->Radius, configured);

    waves->SpawnWave({0.2f, 4.7f}, std::nullopt);
    run.Frames(1);
    auto cubes = run.Events("wave_cubes");
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_EQ(cubes[0]["center"], nlohmann::json::array({0, 4}));
    Engine::Scene* level = run.Runtime().Scenes().GetSceneByName("NLevel 1");
    ASSERT_NE(level, nullptr);
    auto* map = level->FindObjectOfType<Brimvale::Level::LevelMap>(true);
    ASSERT_NE(map, nullptr);
    ASSERT_GT(cubes[0]["cells"].size(), 100u);
    int offFloor = 0;
    for (auto& c : cubes[0]["cells"]) offFloor += !map->IsOnPlatform({c[0].get<int>(), c[1].get<int>()});
    EXPECT_EQ(offFloor, 0);
    EXPECT_EQ(LiveCubes(), static_cast<int>(cubes[0]["cells"].size()));
    run.Frames(120);
    EXPECT_EQ(LiveCubes(), 0) << "every cube is gone once its motion ends";
    EXPECT_TRUE(waves->Waves().empty());

    // A level closed in the middle of a wave: the wave and its cubes go with it, and the next
    // level starts with the configured radius.
    waves->Radius = configured + 3;
    waves->SpawnWave({0, 4}, Vector2(0, 1));
    run.Frames(5);
    EXPECT_GT(LiveCubes(), 0);
    Brimvale::GameController::Instance()->RestartLevel();
    EXPECT_TRUE(waves->Waves().empty());
    EXPECT_EQ(LiveCubes(), 0);
    run.Frames(3);
    EXPECT_EQ(run.Events("level_loaded").size(), 2u);
    EXPECT_EQ(waves->Radius, configured);
    EXPECT_EQ(run.Events("wave_cubes").size(), 2u);
}

// Draws a level in the middle of a ripple, as the game does, and checks that the cubes read as
// floor lifted out of the platform: the picture changes only on the floor, in the floor's colour.
TEST(WavesInGame, RippleIsDrawnAsRisingFloor) {
    Engine::Render::WindowOptions options;
    options.offscreen = true;
    options.hidden = true;
    options.vsync = false;
    Engine::Render::Window window(options);
    window.MakeCurrent();
    Engine::Render::Renderer renderer;
    TestSupport::GameRun run;
    Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
    Engine::Vector2Int size = window.DrawableSize();
    std::vector<uint8_t> pixels;
    run.Runtime().OnRender = [&] {
        renderer.SubmitSceneRenderers();
        Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
        Engine::Render::ParticleRenderer::SubmitAll(renderer.Queue(), view);
        Engine::Render::DrawList2D ui;
        Engine::Ui::Canvas::BuildDrawLists(ui);
        renderer.SubmitDrawList(ui);
        renderer.Render(view, size.x, size.y);
        pixels = Engine::Render::Screenshot::ReadFramebuffer(size.x, size.y);
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            renderer.BeginFrame();
            run.Frames(1);
        }
    };
    frames(30);
    ASSERT_EQ(run.Events("level_loaded").size(), 1u);
    // A tap on the main menu starts the level and takes the menu and its pulsing hint away.
    run.Runtime()
        .Scenes()
        .DontDestroyOnLoadScene()
        .Find("Main Menu Button")
        ->GetComponent<Engine::Ui::Button>()
        ->Click();
    // Closer, as the follow camera frames the character; the test places the camera itself, so the
    // virtual camera rig stands aside.
    if (auto* live = Engine::Render::CameraRig::LiveCamera()) live->SetEnabled(false);
    Engine::Render::Camera::Main()->transform().SetPositionAndRotation({0.5f, 13, -5.5f},
                                                                       Engine::Math::Euler(52, 0, 0));
    frames(1);
    const std::vector<uint8_t> before = pixels;
    const int instancesBefore = renderer.Stats().instances;

    WavesManager::Instance()->SpawnWave({0.5f, 2.5f}, Vector2(0, 1));
    frames(21);  // a third of a second: the front is most of the way out
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(renderer.Stats().instances, instancesBefore + 40) << "the cubes are drawn";
    std::string file = ::testing::TempDir() + "brimvale-ripple.png";
    stbi_write_png(file.c_str(), size.x, size.y, 4, pixels.data(), size.x * 4);

    int changed = 0, changedWarm = 0, sky = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        int dr = pixels[i] - before[i], dg = pixels[i + 1] - before[i + 1],
            db = pixels[i + 2] - before[i + 2];
        if (std::abs(dr) + std::abs(dg) + std::abs(db) < 24) continue;
        ++changed;
        int red = pixels[i], blue = pixels[i + 2];
        if (red > blue + 10) ++changedWarm;  // lit or shaded floor colour, not sky
        if (blue > red + 30) ++sky;
    }
    const int total = size.x * size.y;
    EXPECT_GT(changed, total / 100) << "the ripple is visible (" << file << ")";
    EXPECT_GT(changedWarm, changed * 9 / 10) << "and drawn in the floor's colours";
    EXPECT_LT(sky, changed / 20);
}
