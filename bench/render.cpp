// The renderer's CPU side for one game frame: 10,000 floor cubes handed over as entity instances,
// 20 ragdolls of 11 parts, the level's scene renderers and an interface draw list. The frame-build
// benchmark times the engine's own path to the frame's draw lists: the entity render system
// turning the entity world's cubes and ragdoll parts into instanced submissions, then the scene
// renderers, the interface and the queue's sort, with no GL call (the renderer it submits to needs
// a GL context: an offscreen one). The submit benchmark hands over ready instances and adds the GL
// calls on an offscreen context (when one can be had) and excludes waiting for the GPU. Counters
// report draw calls against cube counts: the draw calls must stay flat as the cubes multiply. The
// enemies benchmark draws the game's animated enemy models with their contact shadows and coins,
// 1, 10 and 50 of each: the draw calls must stay flat as the enemies multiply.
//
// The game's assets are needed (materials, models): found through BRIMVALE_ASSETS, the working
// folder, beside the program or in the source tree it was built from; without them it stops with
// a message instead of measuring default stand-ins.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Draw2D.h"
#include "engine/render/EntityRenderSystem.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/render/detail/RenderMesh.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// What the entity world holds for a drawn entity.
struct EntityPose {
    Vector3 translation;
    Quaternion rotation;
};

struct Part {
    MeshId mesh;
    MaterialId material;
};

/// A material of the game's palette; a missing one would fall back to the default look silently.
MaterialId Need(const char* name) {
    const MaterialId id = MaterialLibrary::Instance().Find(name);
    if (!id.IsValid())
        throw std::runtime_error(std::string("material '") + name + "' is not in " +
                                 Assets::Path("materials.json").string());
    return id;
}

class FrameContent {
public:
    explicit FrameContent(int cubes) {
        auto& meshes = MeshLibrary::Instance();
        _cube = {meshes.Get("box 1x1x1 offset 0.5,-0.5,0.5"), Need("FloorCube")};
        const int side = 100;
        for (int i = 0; i < cubes; ++i)
            _cubes.push_back(
                {{static_cast<float>(i % side), 0.3f, static_cast<float>(i / side)}, Math::Identity()});
        // Head, torso, hips, two upper and two lower arms, two upper and two lower legs.
        const Part head{meshes.Get("sphere 0.5"), Need("Ragdoll")};
        const Part body{meshes.Get("box 0.6x0.5x0.35"), Need("Ragdoll")};
        const Part limb{meshes.Get("capsule 0.2x0.6x0.2"), Need("EnemyDark")};
        _partKinds = {head, body, body, limb, limb, limb, limb, limb, limb, limb, limb};
        for (int r = 0; r < 20; ++r)
            for (int p = 0; p < 11; ++p)
                _ragdoll.push_back({{static_cast<float>(r * 3), 0.5f + 0.2f * static_cast<float>(p), 20},
                                    Math::Euler(10.0f * p, 20.0f * r, 0)});
        _instances.reserve(static_cast<size_t>(cubes));

        Scene& scene = _scenes.CreateScene("Bench Level");
        const char* kinds[][2] = {{"box 12x0.5x30", "Floor"},
                                  {"capsule 0.8x2x0.8", "Player"},
                                  {"capsule 0.8x2x0.8", "Enemy"},
                                  {"cylinder 0.6x0.12x0.6", "Coin"},
                                  {"box 1x1x1", "PropWood"}};
        for (int i = 0; i < 60; ++i) {
            GameObject& go = scene.CreateObject("Renderer " + std::to_string(i));
            go.transform().SetPosition({static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
            auto* r = go.AddComponent<MeshRenderer>();
            const auto& k = kinds[i % 5];
            r->SetMesh(k[0]);
            r->SetSharedMaterials({Need(k[1])});
        }
    }

    /// The entity world's share of the frame as the game holds it: an entity per floor cube and
    /// per ragdoll part (translation, rotation, mesh), for the engine's entity render system.
    void FillWorld(Ecs::EntityManager& entities) const {
        for (const EntityPose& e : _cubes)
            entities.CreateEntity(Ecs::Translation{e.translation}, Ecs::Rotation{e.rotation},
                                  RenderMesh{_cube.mesh, _cube.material});
        for (size_t i = 0; i < _ragdoll.size(); ++i) {
            const Part& part = _partKinds[i % _partKinds.size()];
            entities.CreateEntity(Ecs::Translation{_ragdoll[i].translation},
                                  Ecs::Rotation{_ragdoll[i].rotation}, RenderMesh{part.mesh, part.material});
        }
    }

    /// Everything a frame hands the renderer, as the frame loop would.
    template <typename Sink>
    void Submit(Sink& sink) {
        _instances.clear();
        for (const EntityPose& e : _cubes)
            _instances.push_back(
                {glm::translate(Matrix4(1), e.translation) * glm::mat4_cast(e.rotation), {1, 1, 1, 1}});
        sink.SubmitInstances(_cube.mesh, _cube.material, _instances.data(), _instances.size());
        for (size_t k = 0; k < _partKinds.size(); ++k) {
            _parts.clear();
            for (size_t i = k; i < _ragdoll.size(); i += _partKinds.size())
                _parts.push_back({glm::translate(Matrix4(1), _ragdoll[i].translation) *
                                      glm::mat4_cast(_ragdoll[i].rotation),
                                  {1, 1, 1, 1}});
            sink.SubmitInstances(_partKinds[k].mesh, _partKinds[k].material, _parts.data(), _parts.size());
        }
        SubmitScene(sink);
    }
    const DrawList2D& Interface() const { return _ui; }
    /// The frame's scene renderers and interface.
    template <typename Sink>
    void SubmitScene(Sink& sink) {
        sink.SubmitSceneRenderers();
        BuildInterface();
        sink.SubmitDrawList(_ui);
    }

private:
    // A HUD's worth: panels, bars, buttons and about 60 glyph quads of text on one atlas.
    void BuildInterface() {
        _ui.Clear();
        for (int i = 0; i < 12; ++i)
            _ui.AddQuad(nullptr, Rect{20.0f, 20.0f + 40.0f * i, 500, 32}, {0, 0}, {1, 1},
                        Color(0.1f, 0.1f, 0.2f, 0.8f));
        for (int i = 0; i < 60; ++i)
            _ui.AddQuad(_font, Rect{30.0f + 12.0f * (i % 30), 30.0f + 40.0f * (i / 30), 10, 16}, {0, 0},
                        {0.1f, 0.1f}, Color(1, 1, 1, 1));
        _ui.AddQuad(nullptr, Rect{400, 820, 120, 120}, {0, 0}, {1, 1}, Color(1, 0.8f, 0.1f, 1));
    }

    SceneManager _scenes;
    Part _cube;
    std::vector<EntityPose> _cubes, _ragdoll;
    std::vector<Part> _partKinds;
    std::vector<InstanceData> _instances, _parts;
    DrawList2D _ui;
    std::shared_ptr<Image2D> _font = std::make_shared<Image2D>();
};

struct GlContext {
    static GlContext* Get() {
        static std::unique_ptr<GlContext> c = [] {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            try {
                auto g = std::make_unique<GlContext>();
                WindowOptions o;
                o.hidden = true;
                o.vsync = false;
                g->window = std::make_unique<Window>(o);
                g->renderer = std::make_unique<Renderer>();
                return g;
            } catch (const std::exception&) {
                return std::unique_ptr<GlContext>();
            }
        }();
        return c.get();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

void BM_FrameBuild(benchmark::State& state) {
    GlContext* gl = GlContext::Get();
    if (!gl) {
        state.SkipWithError("no offscreen GL context for the renderer that the entities are submitted to");
        return;
    }
    FrameContent content(static_cast<int>(state.range(0)));
    Ecs::World world("Bench World");
    content.FillWorld(world.Entities());
    world.CreateSystem<EntityRenderSystem>();
    Renderer& r = *gl->renderer;
    const Vector3 eye{50, 15, -10};
    for (auto _ : state) {
        r.BeginFrame();
        world.Update();  // the entity render system: the world's meshes, instanced
        content.SubmitScene(r);
        r.Queue().Finish(eye);
        benchmark::DoNotOptimize(r.Queue().Ordered().data());
    }
    const RenderQueue& queue = r.Queue();
    size_t casters = 0;
    for (const RenderBatch* b : queue.Ordered()) casters += !b->transparent && (b->shadows & ShadowCast);
    state.counters["batches"] = static_cast<double>(queue.Ordered().size());
    state.counters["drawCalls"] =
        static_cast<double>(queue.Ordered().size() + casters + content.Interface().Batches().size());
    state.counters["instances"] = static_cast<double>(queue.InstanceCount());
}
BENCHMARK(BM_FrameBuild)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_FrameSubmitGl(benchmark::State& state) {
    GlContext* gl = GlContext::Get();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    FrameContent content(static_cast<int>(state.range(0)));
    Renderer& r = *gl->renderer;
    RenderView view;
    view.position = {50, 15, -10};
    view.rotation = Math::Euler(50, 0, 0);
    const Vector2Int size = gl->window->DrawableSize();
    for (auto _ : state) {
        r.BeginFrame();
        content.Submit(r);
        r.Render(view, size.x, size.y);
        state.PauseTiming();
        glFinish();  // the GPU's share (a software rasteriser here) is not the CPU cost measured
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = r.Stats().drawCalls;
    state.counters["instances"] = r.Stats().instances;
}
// On a software rasteriser (llvmpipe) the driver shades vertices on the calling thread, so this
// figure is mostly the driver's; on a phone GPU it is the submission cost.
BENCHMARK(BM_FrameSubmitGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A level's worth of floor under a camera and the sun, and `count` enemies (the game's animated
// model, running, with its contact shadow) each beside a spinning coin, spread over the view.
class EnemyScene {
public:
    explicit EnemyScene(int count) {
        using nlohmann::json;
        json objects = json::parse(R"([
          { "name": "Camera", "position": [0, 14, -12], "rotation": [50, 0, 0],
            "components": [ { "type": "Engine::Render::Camera", "fieldOfView": 60 } ] },
          { "name": "Sun", "rotation": [50, 30, 0],
            "components": [ { "type": "Engine::Render::DirectionalLight" } ] },
          { "name": "Floor", "position": [0, 0, 0],
            "components": [ { "type": "Engine::Render::MeshRenderer", "mesh": "box 30x0.6x30 offset 0,-0.3,0",
                              "materials": ["Floor"] },
                            { "type": "Engine::Physics::BoxCollider", "center": [0, -0.3, 0], "size": [30, 0.6, 30] } ] }
        ])");
        const int side = 10;
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i % side) * 2.4f - 11,
                        z = static_cast<float>(i / side) * 2.4f - 4;
            objects.push_back(
                {{"name", "Enemy " + std::to_string(i)},
                 {"position", {x, 0, z}},
                 {"components", {{{"type", "Engine::Render::BlobShadow"}, {"radius", 0.4}}}},
                 {"children",
                  {{{"name", "Model"},
                    {"components",
                     {{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/Enemy.glb"}},
                      {{"type", "Engine::Anim::Animator"}, {"controller", "animation/Enemy.json"}}}}}}}});
            objects.push_back(
                {{"name", "Coin " + std::to_string(i)},
                 {"position", {x + 1, 0.5, z}},
                 {"components", {{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/Coin.glb"}}}}});
        }
        _scenes.LoadSceneFromData("Bench Enemies", {{"objects", objects}}, "bench/Enemies.json");
        Physics::PhysicsWorld::Instance().SyncTransforms();
    }
    ~EnemyScene() { _scenes.UnloadAll(); }

private:
    SceneManager _scenes;
};

void BM_EnemyDraws(benchmark::State& state) {
    GlContext* gl = GlContext::Get();
    if (!gl) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    EnemyScene scene(static_cast<int>(state.range(0)));
    Renderer& r = *gl->renderer;
    const Vector2Int size = gl->window->DrawableSize();
    using Clock = std::chrono::steady_clock;
    Clock::duration submit{}, render{};
    for (auto _ : state) {
        const auto start = Clock::now();
        Anim::Animator::UpdateAll(1 / 60.0f);
        r.BeginFrame();
        r.SubmitSceneRenderers();
        const auto submitted = Clock::now();
        r.Render(Renderer::MainView(), size.x, size.y);
        const auto rendered = Clock::now();
        submit += submitted - start;
        render += rendered - submitted;
        state.PauseTiming();
        glFinish();  // the GPU's share is not the CPU cost measured
        state.ResumeTiming();
    }
    auto perFrameUs = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["enemies"] = static_cast<double>(state.range(0));
    state.counters["drawCalls"] = r.Stats().drawCalls;
    state.counters["shadowDrawCalls"] = r.Stats().shadowDrawCalls;
    state.counters["instances"] = r.Stats().instances;
    state.counters["submitUs"] = perFrameUs(submit);
    state.counters["renderUs"] = perFrameUs(render);
}
// The frame's time on the calling thread: animation, skinning palettes and submission (submitUs),
// then the GL calls (renderUs; on a software rasteriser such as llvmpipe the driver shades
// vertices there too, so that share is mostly the driver's). Real time, since the software
// rasteriser's own threads would count into process CPU time.
BENCHMARK(BM_EnemyDraws)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

bool HoldsAssets(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p / "scenes", ec) &&
           std::filesystem::is_regular_file(p / "materials.json", ec);
}

// The assets folder, or empty when none has the game's scenes and materials. A folder named by
// BRIMVALE_ASSETS is the only one tried.
std::filesystem::path FindAssets(const char* argv0) {
    const std::filesystem::path found = Assets::FindDefaultRoot(argv0);
    if (HoldsAssets(found)) return found;
    if (const char* env = std::getenv("BRIMVALE_ASSETS"); env && *env) return {};
#ifdef BRIMVALE_ASSETS_DIR
    if (HoldsAssets(BRIMVALE_ASSETS_DIR)) return BRIMVALE_ASSETS_DIR;
#endif
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path assets = FindAssets(argv[0]);
    if (assets.empty()) {
        const char* env = std::getenv("BRIMVALE_ASSETS");
        if (env && *env)
            std::fprintf(stderr,
                         "bench_render: BRIMVALE_ASSETS=%s holds no game assets (scenes/, materials.json)\n",
                         env);
        else
            std::fprintf(
                stderr,
                "bench_render: the game's assets were not found in ./assets, beside the program or in "
                "the source tree it was built from; set BRIMVALE_ASSETS to the assets folder\n");
        return 1;
    }
    Assets::SetRoot(assets);
    Log::SetLevel(LogLevel::Warning);
    RegisterEngineTypes(ComponentRegistry::Instance(), Ecs::SystemRegistry::Instance());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_render: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
