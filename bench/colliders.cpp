// Loading an object with many box colliders (a wall of cubes as one object): the scene read from
// data, the colliders joining the physics world at their first step, then the scene unloaded. The
// argument is the number of colliders; with a rigid body on the object they make one compound body.
// The cost of a collider must not grow with the colliders beside it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "support/BenchMain.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace {

using nlohmann::json;

json Wall(int colliders, bool body) {
    json components = json::array();
    if (body) components.push_back({{"type", "Engine::Physics::Rigidbody"}, {"isKinematic", true}});
    for (int i = 0; i < colliders; ++i)
        components.push_back({{"type", "Engine::Physics::BoxCollider"},
                              {"center", {2 * (i % 100), 2 * ((i / 100) % 100), 2 * (i / 10000)}},
                              {"size", {1, 1, 1}}});
    return {{"objects", {{{"name", "Wall"}, {"components", components}}}}};
}

void LoadStepUnload(benchmark::State& state, bool body) {
    const int n = static_cast<int>(state.range(0));
    const json data = Wall(n, body);
    Engine::Physics::PhysicsWorld world(Engine::Physics::PhysicsSettings{});
    for (auto _ : state) {
        Engine::SceneManager scenes;
        scenes.LoadSceneFromData("Wall", data, "scenes/Wall.json");
        world.SyncTransforms();
        benchmark::DoNotOptimize(world.ColliderCount());
        scenes.UnloadAll();
    }
    // Seconds per collider: flat when the load is linear.
    state.counters["per_collider"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CollidersOnOneObject(benchmark::State& state) {
    LoadStepUnload(state, false);
}
void BM_CollidersOfOneBody(benchmark::State& state) {
    LoadStepUnload(state, true);
}
BENCHMARK(BM_CollidersOnOneObject)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollidersOfOneBody)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    return Bench::RunWithGameTypes(argc, argv);
}
