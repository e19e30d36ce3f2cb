/*
 * Drives the wave systems in a small world of their own, without a level scene from disk. A wave
 * spawned on the waves manager waits in the spawner until the next world update, which puts cubes
 * on the walkable cells in reach; the lift system then moves the cubes and destroys them when
 * their bob ends. Tests call SpawnWave, then Frame, and look at a snapshot of the cubes and at the
 * traced events. Expected times can be worked out by hand because Frame moves the clock by a fixed
 * step, and they rest on the config values given in SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/level/CubePrefabRef.h"
#include "game/level/ILevelMap.h"
#include "game/level/LiftComponent.h"
#include "game/level/LiftSystem.h"
#include "game/level/WaveSpawnSystem.h"
#include "game/waves/WavesManager.h"
#include "support/FreshRun.h"

using namespace Engine::Ecs;
using Brimvale::ECS::CubePrefabRef;
using Brimvale::ECS::LiftComponent;
using Brimvale::ECS::LiftSystem;
using Brimvale::ECS::WaveSpawnSystem;
using Brimvale::ECS::XorShiftRandom;
using Engine::RectInt;
using Engine::Vector2;
using Engine::Vector2Int;

namespace {
// Walkable cells: the union of some rectangles.
class RectMap : public Brimvale::Level::ILevelMap {
public:
    std::vector<RectInt> rects;
    void BookPlatform(RectInt rect) override { rects.push_back(rect); }
    // Half-open on both axes, with the map's z in c.y: {0, 0, 3, 1} holds x 0 to 2 at z 0, but not
    // x 3.
    bool IsOnPlatform(Vector2Int c) override {
        return std::any_of(rects.begin(), rects.end(), [&](const RectInt& r) {
            return c.x >= r.x && c.x < r.x + r.width && c.y >= r.y && c.y < r.y + r.height;
        });
    }
};

// A world with a one-entity cube template and its reference, the cube systems and a waves manager.
class Cubes : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Trace::Capture(true);
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->WaveConfig = std::make_shared<Brimvale::Configs::WaveConfig>();
        config = refs->WaveConfig.get();
        *config = {};
        config->Radius = 3;
        config->Angle = 90;
        config->AngleNear = 90;
        config->Speed_t = 1;
        config->WaveWidth_p = 0.5f;
        config->nCycles = 2;
        config->DirDevPow = 1;
        config->Height = 1;
        waves = scene.CreateObject("Waves").AddComponent<Brimvale::Waves::WavesManager>();
        // Cubes take their reach from this field at the moment of SpawnWave, so tests change it
        // here and not in config->Radius.
        waves->Radius = 3;
        map.rects.push_back({-50, -50, 100, 100});
        EntityManager& em = world.Entities();
        cubeTemplate = em.CreateEntity(Translation{}, Rotation{}, LiftComponent{});
        // The template has the same Translation and LiftComponent as a cube; the Prefab tag keeps
        // it out of the query in CubesByCell, which would otherwise never come back empty.
        em.AddComponent(cubeTemplate, Prefab{});
        em.AddComponent(cubeTemplate, LinkedEntityGroup{{cubeTemplate}});
        reference = em.CreateEntity(CubePrefabRef{cubeTemplate});
        spawner = &world.CreateSystem<WaveSpawnSystem>();
        spawner->SetLevelMap(&map);
        world.CreateSystem<LiftSystem>();
        Frame();  // the spawner starts running and listens to new waves
    }
    void TearDown() override { Engine::Trace::Capture(false); }
    void Frame(float dt = 1.0f / 60.0f) {
        Engine::Time::BeginFrame(dt);
        world.Update();
    }
    struct Cube {
        Entity entity;
        Engine::Vector3 position;
        LiftComponent lift;
    };
    std::map<std::pair<int, int>, Cube> CubesByCell() {
        std::map<std::pair<int, int>, Cube> out;
        world.Entities()
            .CreateQuery(QueryDesc().With<Translation, LiftComponent>())
            .ForEach<Translation, LiftComponent>([&](Entity e, Translation& t, LiftComponent& l) {
                // The casts cut towards zero, which is exact here as cubes stand on whole
                // coordinates. Two cubes on one cell would show as a single entry.
                out[{static_cast<int>(t.Value.x), static_cast<int>(t.Value.z)}] = {e, t.Value, l};
            });
        return out;
    }
    std::vector<nlohmann::json> CubeEvents() {
        std::vector<nlohmann::json> out;
        // Taking empties the capture: a second call returns just what was traced since, and events
        // of other names are dropped.
        for (auto& e : Engine::Trace::TakeCaptured())
            if (e["event"] == "wave_cubes") out.push_back(e);
        return out;
    }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    World world{"test"};
    Brimvale::Configs::WaveConfig* config = nullptr;
    Brimvale::Waves::WavesManager* waves = nullptr;
    RectMap map;
    WaveSpawnSystem* spawner = nullptr;
    Entity cubeTemplate, reference;
};
}  // namespace

TEST_F(Cubes, SuperWaveFillsTheDiscWithoutItsCentre) {
    waves->SpawnWave({10.4f, 5.9f}, std::nullopt);  // centre cell (10, 5)
    EXPECT_TRUE(CubesByCell().empty()) << "cubes appear in the spawner's next update";
    Frame();
    auto cubes = CubesByCell();
    // 37 whole-number offsets have a squared length below 12.25; without the centre itself that
    // leaves 36.
    EXPECT_EQ(cubes.size(), 36u);  // cells with 0.5 < distance < 3.5
    struct Case {
        Vector2Int cell;
        bool cube;
    };
    const Case cases[] = {{{10, 5}, false}, {{13, 5}, true}, {{12, 7}, true},  {{13, 6}, true},
                          {{13, 7}, false}, {{10, 8}, true}, {{10, 9}, false}, {{7, 5}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cubes.count({c.cell.x, c.cell.y}), c.cube ? 1u : 0u) << c.cell.x << "," << c.cell.y;
    const Cube& rim = cubes.at({13, 6});
    EXPECT_EQ(rim.position, Engine::Vector3(13, 0, 6));
    // Distance counts from one cell off the centre: offset (3, 1) gives sqrt(10) - 1 = 2.16, and
    // the direct neighbour (11, 5) gives 0.
    EXPECT_NEAR(rim.lift.Distance, std::sqrt(10.0f) - 1, 1e-5);
    EXPECT_EQ(rim.lift.DirDeviation, 0.0f);
    EXPECT_NEAR(rim.lift.tWaveStart, Engine::Time::time(), 1e-5);
    EXPECT_EQ(cubes.at({11, 5}).lift.Distance, 0.0f);
    EXPECT_TRUE(world.Entities().HasComponent<Prefab>(cubeTemplate));

    auto events = CubeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["center"], nlohmann::json::array({10, 5}));
    EXPECT_TRUE(events[0]["dir"].is_null());
    EXPECT_EQ(events[0]["radius"], 3);
    EXPECT_EQ(events[0]["angle"], 90.0);
    auto cells = events[0]["cells"];
    ASSERT_EQ(cells.size(), 36u);
    // The row z = 2 lies 3 below the centre and holds x 9 to 11, so index 3 opens the row z = 3,
    // which starts at x 8.
    EXPECT_EQ(cells[0], nlohmann::json::array({9, 2}));  // rows of increasing z, then x
    EXPECT_EQ(cells[1], nlohmann::json::array({10, 2}));
    EXPECT_EQ(cells[3], nlohmann::json::array({8, 3}));
    EXPECT_EQ(cells[35], nlohmann::json::array({11, 8}));
}

TEST_F(Cubes, OnlyWalkableCellsGetCubes) {
    map.rects = {{0, 0, 3, 1}, {0, 1, 1, 2}};  // an L: (0..2, 0) and (0, 1..2)
    waves->SpawnWave({0.5f, 0.5f}, std::nullopt);
    Frame();
    auto cubes = CubesByCell();
    std::vector<std::pair<int, int>> cells;
    for (auto& [cell, cube] : cubes) cells.push_back(cell);
    // The L has five cells, but (0, 0) is the wave's centre and gets no cube. The order is that of
    // the map's keys, by x and then z, unlike the traced rows.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 0}, {2, 0}}));
}

TEST_F(Cubes, DirectedWaveLiftsTheSectorAhead) {
    waves->SpawnWave({0, 0}, Vector2(1, 0));  // half angle 46 degrees
    Frame();
    auto cubes = CubesByCell();
    // (2, 2) lies 45 degrees off the axis, just inside 46; (1, 2) lies at 63 degrees and is out,
    // though it is nearer to the centre.
    for (auto cell : {std::pair{1, 0}, {2, 2}, {2, -2}, {3, 0}, {3, 1}})
        EXPECT_EQ(cubes.count(cell), 1u) << cell.first << "," << cell.second;
    for (auto cell : {std::pair{1, 2}, {0, 1}, {-1, 0}, {0, -3}, {-2, -2}})
        EXPECT_EQ(cubes.count(cell), 0u) << cell.first << "," << cell.second;
    // The deviation is the angle off the axis as a share of the half angle: 45 / 46 = 0.98 here,
    // and 0 on the axis.
    EXPECT_NEAR(cubes.at({2, 2}).lift.DirDeviation, 45.0f / 46, 1e-4);
    EXPECT_EQ(cubes.at({3, 0}).lift.DirDeviation, 0.0f);
}

TEST_F(Cubes, OfTwoWavesBeforeTheUpdateBothGetCubesInTheOrderSpawned) {
    waves->SpawnWave({-20, 0}, std::nullopt);
    waves->SpawnWave({20, 0}, std::nullopt);
    Frame();
    auto cubes = CubesByCell();
    ASSERT_EQ(cubes.size(), 72u);
    // The centres are 40 cells apart, so the discs share no cell and x > 10 picks out the second
    // wave's 36.
    EXPECT_EQ(std::count_if(cubes.begin(), cubes.end(), [](auto& c) { return c.first.first > 10; }), 36);
    auto traced = CubeEvents();
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]["center"], nlohmann::json::array({-20, 0}));
    EXPECT_EQ(traced[1]["center"], nlohmann::json::array({20, 0}));
}

TEST_F(Cubes, WaveOfAClosedLevelGetsNoCubesInTheNext) {
    waves->SpawnWave({0, 0}, std::nullopt);
    world.Entities().DestroyEntity(reference);  // the level closes before the spawner's update
    // This update finds a pending wave but no reference, and must use the wave up. If it stayed
    // queued, the reference created next would bring its cubes into the new level.
    Frame();
    world.Entities().CreateEntity(CubePrefabRef{cubeTemplate});
    Frame();
    EXPECT_TRUE(CubesByCell().empty());
}

TEST_F(Cubes, HeightAddonsReplayTheGenerator) {
    XorShiftRandom r;
    r.State = 1;
    // The value is the state shifted right by 9, over 8388608 (2 to the power 23), so it stays
    // below 1. State 1 loses its single bit to the shift and gives 0; 0x42021 gives 528 / 8388608.
    EXPECT_EQ(r.NextFloat(), 0.0f);  // made from the state before the step
    EXPECT_EQ(r.State, 0x42021u);
    EXPECT_EQ(r.NextFloat(), static_cast<float>(0x42021u >> 9) / 8388608.0f);

    std::vector<float> runs[2];
    for (auto& run : runs) {
        spawner->Random().State = 12345;
        waves->SpawnWave({0, 0}, std::nullopt);
        Frame();
        Engine::Trace::TakeCaptured();
        std::map<std::pair<int, int>, Cube> cubes = CubesByCell();
        for (auto& [cell, cube] : cubes) run.push_back(cube.lift.HeightAddon);
        // The map is a copy, so entities may be destroyed inside the loop. Without this the first
        // run's cubes would still stand on the same cells in the second.
        for (auto& [cell, cube] : cubes) world.Entities().DestroyEntity(cube.entity);
    }
    EXPECT_EQ(runs[0], runs[1]);
    XorShiftRandom replay;
    replay.State = 12345;
    float first = replay.NextFloat();
    EXPECT_NE(std::find(runs[0].begin(), runs[0].end(), first), runs[0].end());
    for (float h : runs[0]) {
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
    }
}

TEST_F(Cubes, LiftFollowsTheTravellingBob) {
    // Speed_t 1, WaveWidth_p 0.5, nCycles 2, radius 5: speed 4, period 0.5 s.
    LiftComponent lift{10.0f, 2.0f, 0.0f, 0.0f, 5};  // distance 3: u = 0.5, rests 0.5 s
    struct Case {
        float tau, y;
        bool finished;
    };
    // The speed is (radius - 1) / Speed_t = 4 cells per second, so Distance 2 waits 0.5 s. The two
    // cycles of 0.5 s are then expected to reach 0.75 and 0.25 at their middles, lower the longer
    // ago the front arrived, and the lift is finished after 1 s.
    const Case cases[] = {{-0.3f, 0, false}, {0, 0, false},         {0.25f, 0.75f, false},
                          {0.5f, 0, false},  {0.75f, 0.25f, false}, {1.0f, 0, true}};
    for (const Case& c : cases) {
        auto l = LiftSystem::LiftSin(*config, lift, 10.0f + 0.5f + c.tau);
        EXPECT_NEAR(l.y, c.y, 1e-4) << c.tau;
        EXPECT_EQ(l.finished, c.finished) << c.tau;
    }
    // One cell from the centre: never rises. At the sector's edge: barely.
    EXPECT_EQ(LiftSystem::LiftSin(*config, {0, 0, 0, 0, 5}, 0.25f).y, 0.0f);
    EXPECT_LT(LiftSystem::LiftSin(*config, {0, 2, 0.98f, 0, 5}, 0.75f).y, 0.03f);
    // The random addon raises the height by up to MaxRandomHeightAddon_p.
    config->MaxRandomHeightAddon_p = 0.5f;
    // An addon of 0.5 takes half of the largest share, 0.5 * 0.5 = 0.25, so the height is 0.75 *
    // 1.25 = 0.9375.
    EXPECT_NEAR(LiftSystem::LiftSin(*config, {10, 2, 0, 0.5f, 5}, 10.75f).y, 0.75f * 1.25f, 1e-4);
}

TEST_F(Cubes, EveryWaveOfAFrameGetsItsCubesAtTheRadiusItWasSpawnedWith) {
    // Two waves before the spawner's next update, the second after the radius changed (as the
    // tap-fast meter changes it for the final wave): both get cubes, each out to its own radius.
    waves->Radius = 3;
    waves->SpawnWave({0, 0}, std::nullopt);
    waves->Radius = 5;
    waves->SpawnWave({20, 0}, std::nullopt);
    EXPECT_EQ(spawner->PendingWaves(), 2u);
    waves->Radius = 7;  // a later change reaches neither
    Frame();
    EXPECT_EQ(spawner->PendingWaves(), 0u);
    int nearFirst = 0, nearSecond = 0, farthest = 0;
    for (auto& [cell, cube] : CubesByCell()) {
        // The first disc ends at x = 3 and the second starts at x = 15, so 10 parts them.
        const bool first = cell.first < 10;
        const float d = glm::length(
            Vector2(static_cast<float>(cell.first - (first ? 0 : 20)), static_cast<float>(cell.second)));
        (first ? nearFirst : nearSecond) += 1;
        EXPECT_EQ(cube.lift.Radius, first ? 3 : 5) << cell.first << "," << cell.second;
        EXPECT_LT(d, (first ? 3 : 5) + 0.5f);
        farthest = std::max(farthest, static_cast<int>(std::round(d)));
    }
    EXPECT_GT(nearFirst, 0);
    EXPECT_GT(nearSecond, nearFirst) << "the wider wave has more cells";
    EXPECT_EQ(farthest, 5);
    std::vector<int> radii;
    for (auto& e : CubeEvents()) radii.push_back(e["radius"]);
    EXPECT_EQ(radii, (std::vector<int>{3, 5}));
}

TEST_F(Cubes, CubesRiseInTurnAndAreDestroyedAtTheEnd) {
    waves->Radius = 5;
    waves->SpawnWave({0, 0}, Vector2(1, 0));
    Frame();  // spawned at t0
    const float t0 = static_cast<float>(Engine::Time::time());
    ASSERT_EQ(CubesByCell().count({3, 0}), 1u);
    float maxNear = 0, maxFar = 0;
    double farStarted = -1;
    // The time limit turns a cube that is never destroyed into a failed check instead of an
    // endless loop.
    while (!CubesByCell().empty() && Engine::Time::time() < t0 + 5) {
        Frame();
        auto cubes = CubesByCell();
        if (cubes.count({1, 0})) maxNear = std::max(maxNear, cubes.at({1, 0}).position.y);
        if (cubes.count({5, 0})) {
            float y = cubes.at({5, 0}).position.y;
            if (y > 0 && farStarted < 0) farStarted = Engine::Time::time() - t0;
            maxFar = std::max(maxFar, y);
        }
    }
    EXPECT_TRUE(CubesByCell().empty());
    EXPECT_EQ(maxNear, 0.0f);                       // the cell next to the character stays down
    EXPECT_GT(maxFar, 0.7f);                        // an outer cell on the axis: k = 0.75 at its first peak
    EXPECT_NEAR(farStarted, 1.0, 1.0 / 60 + 1e-3);  // distance 5: the front arrives after 4 / 4 s
    // The last cube, (5, 2) at distance 5.39, ends 1 s after the front reaches it.
    EXPECT_NEAR(Engine::Time::time() - t0, (std::sqrt(29.0) - 1) / 4 + 1, 1.0 / 60 + 1e-3);
}

TEST_F(Cubes, SlowerClockSlowsTheRipple) {
    Engine::Time::SetTimeScale(0.5f);
    waves->SpawnWave({0, 0}, std::nullopt);
    Frame();
    int frames = 0;
    while (!CubesByCell().empty() && frames < 1000) {
        Frame();
        ++frames;
    }
    // The time scale belongs to the global clock and not to the fixture, so the test sets it back
    // itself.
    Engine::Time::SetTimeScale(1);
    // Radius 3: speed 2, the farthest cube (distance ~3.2) waits ~1.1 s then bobs 1 s: ~2.1 s of
    // game time, ~4.2 s of real time.
    EXPECT_GT(frames, 240);
    // About 2.08 s of game time at half speed take 4.16 s, or some 250 frames; at full speed it
    // would be some 125, far under the lower bound.
    EXPECT_LT(frames, 270);
}
