// Navigation: building a level's mesh, and one crowd update of many agents with their allocations.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "support/BenchAssets.h"
#include "support/BenchMain.h"

#include <cmath>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/detail/NavMeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

using namespace Engine;
using namespace Engine::Nav;

// A level of 100 x 100 unit cells the way levels are made: 10 x 10-cell platforms with a few left
// out, an invisible wall on every cell round the walkable area, and a few pillars on the floor.
static NavMeshGeometry Level100() {
    NavMeshGeometry g;
    // Picks 8 of the 100 platforms, for example (1, 5), where 7 + 15 = 22, and (3, 4), where 21 +
    // 12 = 33. The tests on i and j keep the first row and first column whole.
    auto hole = [](int i, int j) { return (i * 7 + j * 3) % 11 == 0 && i > 0 && j > 0; };
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            if (hole(i, j)) continue;
            // Centre and full size: a height of 0.6 around -0.3 puts the walking surface at y = 0.
            // The obstacle boxes below are 1 high around 0.5, so they stand exactly on it.
            g.AddBox({i * 10 + 5.0f, -0.3f, j * 10 + 5.0f}, {10, 0.6f, 10}, true);
        }
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (hole(i, j)) g.AddBox({i * 10 + 5.0f, 0.5f, j * 10 + 5.0f}, {10, 1, 10}, false);
    // Runs one cell past both ends so that the four sides close at the corners. Each corner cell
    // gets two identical boxes, one from each side that meets there.
    for (int k = -1; k <= 100; ++k) {
        g.AddBox({k + 0.5f, 0.5f, -0.5f}, {1, 1, 1}, false);
        g.AddBox({k + 0.5f, 0.5f, 100.5f}, {1, 1, 1}, false);
        g.AddBox({-0.5f, 0.5f, k + 0.5f}, {1, 1, 1}, false);
        g.AddBox({100.5f, 0.5f, k + 0.5f}, {1, 1, 1}, false);
    }
    for (int p = 0; p < 20; ++p) g.AddBox({7.0f + p * 4.3f, 0.5f, 13.0f + (p * 37) % 70}, {1, 1, 1}, false);
    return g;
}

static void BM_BuildNavMesh100x100(benchmark::State& st) {
    NavMeshGeometry level = Level100();
    NavigationSettings settings = NavigationSettings::Load();  // the project's resolution
    int polygons = 0;
    for (auto _ : st) {
        std::string error;
        auto mesh = NavMeshBuilder::Build(level, settings, error);
        // SkipWithError does not leave the function, so the rest of the body still runs and the
        // next line has to cope with a null mesh.
        if (!mesh) st.SkipWithError(error.c_str());
        polygons = mesh ? mesh->PolygonCount() : 0;
    }
    st.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildNavMesh100x100)->Unit(benchmark::kMillisecond);

static void BM_CrowdUpdate(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Physics::PhysicsWorld world;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Bench");
    GameObject& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.3f, 0});
    floor.AddComponent<Physics::BoxCollider>()->SetSize({40, 0.6f, 40});
    auto* surface = scene.CreateObject("Navigation").AddComponent<NavMeshSurface>();
    NavigationSettings settings;
    settings.walkableLayers = {"0"};
    settings.obstacleLayers = {"8"};
    surface->SetSettings(settings);
    surface->BuildNavMesh();

    // Agents on a ring walk across to the far side and back, so they meet in the middle.
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> homes;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        Vector3 home(15 * std::cos(a), 0, 15 * std::sin(a));
        GameObject& go = scene.CreateObject("Agent");
        go.transform().SetPosition(home);
        agents.push_back(go.AddComponent<NavMeshAgent>());
        homes.push_back(home);
    }
    Navigation::Update(1.0f / 60.0f);
    std::vector<bool> outward(static_cast<size_t>(n), true);
    auto retarget = [&] {
        for (int i = 0; i < n; ++i) {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            if (a->HasPath() || a->PathPending()) continue;
            Vector3 home = homes[static_cast<size_t>(i)];
            a->SetDestination(outward[static_cast<size_t>(i)] ? -home : home);
            outward[static_cast<size_t>(i)] = !outward[static_cast<size_t>(i)];
        }
    };
    retarget();
    for (int i = 0; i < 60; ++i) Navigation::Update(1.0f / 60.0f);  // under way, paths found
    long before = AllocationCount(), walkingFrames = 0;
    for (auto _ : st) {
        retarget();
        Navigation::Update(1.0f / 60.0f);
        st.PauseTiming();
        for (NavMeshAgent* a : agents) walkingFrames += glm::length(a->Velocity()) > 0.1f ? 1 : 0;
        st.ResumeTiming();
    }
    const auto frames = static_cast<double>(st.iterations());
    st.counters["allocs_per_update"] = double(AllocationCount() - before) / frames;
    // The mean over the timed frames: the crowd's work depends on how many are on the move.
    st.counters["walking"] = static_cast<double>(walkingFrames) / frames;
    st.SetItemsProcessed(st.iterations() * n);
}
// A fixed run of 20 seconds of walking, so that the figure does not depend on how many iterations
// the library picks: the crowd's work changes as it crosses the ring and settles.
BENCHMARK(BM_CrowdUpdate)->Arg(50)->Iterations(1200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    Assets::SetRoot(Bench::FindAssetsOrExit(argv[0]));
    Log::SetLevel(LogLevel::Warning);
    return Bench::RunBenchmarks(argc, argv);
}
