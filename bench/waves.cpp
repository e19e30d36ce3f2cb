// The floor ripple: five live waves of radius 14 on a 40 x 40 floor, each frame spawning the cubes
// of a new wave when one is due and lifting every live cube (the frame's whole entity-world cost
// for the floor), plus spawning and lifting on their own. "cubes" is the mean number of live cubes
// per frame, "allocs_per_frame" counts heap allocations in steady state.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Time.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Haptics.h"
#include "game/core/ConfigRefs.h"
#include "game/level/CubePrefabRef.h"
#include "game/level/ILevelMap.h"
#include "game/level/LiftComponent.h"
#include "game/level/LiftSystem.h"
#include "game/level/WaveSpawnSystem.h"
#include "game/waves/WavesManager.h"

namespace {
using namespace Engine::Ecs;
using Brimvale::ECS::LiftComponent;

class SquareFloor : public Brimvale::Level::ILevelMap {
public:
    void BookPlatform(Engine::RectInt) override {}
    bool IsOnPlatform(Engine::Vector2Int c) override { return c.x >= 0 && c.x < 40 && c.y >= 0 && c.y < 40; }
};

// The game's wave tuning (assets/configs/WaveConfig.json) with the radius of a big final wave.
struct Ripple {
    Engine::RunState run;  // first: a fresh run that outlives the scene and the world
    Engine::SceneManager scenes;
    Engine::Scene& scene = scenes.CreateScene("Main");
    World world{"bench"};
    SquareFloor floor;
    Brimvale::Waves::WavesManager* waves = nullptr;
    EntityQuery cubes;

    Ripple() {
        Engine::Services::Haptics::SetEnabled(false);  // a desktop impulse is a log line
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->WaveConfig = std::make_shared<Brimvale::Configs::WaveConfig>();
        auto& c = *refs->WaveConfig;
        c.Radius = 14;
        c.NearRadius_p = 0.35f;
        c.Angle = 110;
        c.AngleNear = 200;
        c.Height = 0.9f;
        c.MaxRandomHeightAddon_p = 0.35f;
        c.Speed_t = 0.55f;
        c.WaveWidth_p = 0.28f;
        c.nCycles = 1.5f;
        c.DirDevPow = 1.6f;
        c.HitRadiusAdj = 0.6f;
        waves = scene.CreateObject("Waves").AddComponent<Brimvale::Waves::WavesManager>();
        waves->Radius = 14;
        EntityManager& em = world.Entities();
        Entity cube = em.CreateEntity(Translation{}, Rotation{}, LiftComponent{});
        em.AddComponent(cube, Prefab{});
        em.AddComponent(cube, LinkedEntityGroup{{cube}});
        em.CreateEntity(Brimvale::ECS::CubePrefabRef{cube});
        world.CreateSystem<Brimvale::ECS::WaveSpawnSystem>().SetLevelMap(&floor);
        world.CreateSystem<Brimvale::ECS::LiftSystem>();
        cubes = em.CreateQuery(QueryDesc().With<LiftComponent>());
        Frame();
    }
    // The manager's frame (growth, collection and pushes; nothing to push here), then the entity world's.
    void Frame() {
        Engine::Time::BeginFrame(1.0f / 60);
        waves->Update();
        world.Update();
    }
    // Alternating super waves and slashes from spots around the floor.
    void Spawn(int n) {
        const float x = 8.0f + static_cast<float>((n * 7) % 24), z = 8.0f + static_cast<float>((n * 11) % 24);
        if (n % 2)
            waves->SpawnWave({x, z}, std::nullopt);
        else
            waves->SpawnWave({x, z}, Engine::Vector2(0.6f, 0.8f));
    }
};

// A wave's cubes live (R - 1) / Speed + nCycles x period = 0.55 + 0.23 s: 47 frames. A new wave
// every 9 frames keeps five alive.
void BM_Waves_FiveLiveWaves(benchmark::State& state) {
    Ripple r;
    int frame = 0, spawned = 0;
    for (int i = 0; i < 200; ++i, ++frame) {  // reach the steady state (archetype and buffers grown)
        if (frame % 9 == 0) r.Spawn(spawned++);
        r.Frame();
    }
    long cubeFrames = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        if (frame % 9 == 0) r.Spawn(spawned++);
        r.Frame();
        ++frame;
        cubeFrames += r.cubes.CalculateEntityCount();
    }
    state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(state.iterations());
    state.counters["cubes"] = double(cubeFrames) / double(state.iterations());
}

// One super wave of radius 14 in the middle of the floor: about 600 cubes made.
void BM_Waves_SpawnOneSuperWave(benchmark::State& state) {
    Ripple r;
    long made = 0;
    for (auto _ : state) {
        r.waves->SpawnWave({20, 20}, std::nullopt);
        r.Frame();
        state.PauseTiming();
        made += r.cubes.CalculateEntityCount();
        r.world.Entities().DestroyEntity(r.cubes);
        state.ResumeTiming();
    }
    state.counters["cubes"] = double(made) / double(state.iterations());
    state.counters["per_cube"] =
        benchmark::Counter(double(made), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Waves_FiveLiveWaves);
BENCHMARK(BM_Waves_SpawnOneSuperWave);
BENCHMARK_MAIN();
