// The combat loop's slowest frames: the real game (main scene, a level scene of four platforms
// making a 40 x 40 floor, the real player and enemy templates) with five live waves of radius 14
// rippling the floor's north half, 50 enemies chasing the running character over the navigation
// mesh in the south half, where no wave reaches them (they close in and mob it; the health it loses
// is given back), and ragdolls thrown into the ripple. A frame is one engine frame (Runtime::Frame:
// physics, Update, navigation, tweens, the entity world, animators, LateUpdate, the camera rig) plus
// the CPU side of the frame's draw lists (entity instances, scene renderers, skinned models,
// particles, the interface and the queue's sort) when an offscreen GL context can be had; the GL
// submission itself is left out.
//
// One run of 1200 timed frames, with twenty ragdolls thrown into the ripple at the start of the
// timing and twenty more halfway. BM_Combat_WorstFrame's time is the longest frame (the thread's
// CPU time), BM_Combat_P99Frame's the 99th percentile. Counters: "worst_ms", "p99_ms" and
// "mean_ms" of the thread's CPU time per frame, "worst_wall_ms" the longest frame by the clock,
// "chasing" the fewest enemies aware of the character in any frame, "walking" the mean number of
// them moving, "waves" the mean live waves, "cubes" the mean live floor cubes, "ragdolls" the
// ragdolls alive at the end, "batches" the frame's 3D batches, "allocs_per_frame" heap allocations
// in the frame (every thread's, C allocation included).
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "support/BenchAssets.h"
#include "support/BenchMain.h"

#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/core/configs/ConfigStore.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/RagdollComponent.h"
#include "game/enemies/RagdollSpawner.h"
#include "game/level/LiftComponent.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/ui/MainMenuView.h"
#include "game/waves/WavesManager.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The character's run: an ellipse of half axes A (along X) and B (along Z) round Centre (X, Z).
struct Track {
    static constexpr float A = 14, B = 6;
    static constexpr Engine::Vector2 Centre{0, -12.5f};
};

std::filesystem::path g_sourceAssets;

// The level scene: the installer, navigation, the map with its walls, four 20 x 20 platforms from
// -20 to 20 on both axes, the cube reference, 50 enemies in a grid over the south half and the
// player among them.
json CombatLevel() {
    json objects = json::array();
    objects.push_back({{"name", "Level Installer"},
                       {"components", {{{"type", "Brimvale::Installers::LevelSceneInstaller"}}}}});
    objects.push_back({{"id", "navigation"},
                       {"name", "Navigation"},
                       {"components", {{{"type", "Engine::Nav::NavMeshSurface"}}}}});
    objects.push_back({{"id", "map"},
                       {"name", "Level Map"},
                       {"components",
                        {{{"type", "Brimvale::Level::LevelMap"},
                          {"_invisibleWallsParent", "#walls"},
                          {"_physicMaterial", {{"friction", 0.0}, {"bounciness", 0.0}}}}}}});
    objects.push_back({{"id", "walls"}, {"name", "Invisible Walls"}});
    json platforms = json::array();
    int k = 0;
    for (float x : {-10.0f, 10.0f})
        for (float z : {-10.0f, 10.0f}) {
            const std::string id = "platform-" + std::to_string(k++);
            platforms.push_back({{"id", id},
                                 {"name", "Platform " + std::to_string(k)},
                                 {"position", {x, 0, z}},
                                 {"components",
                                  {{{"type", "Engine::Render::MeshRenderer"},
                                    {"mesh", "box 20x0.6x20 offset 0,-0.3,0"},
                                    {"materials", {"Floor"}}},
                                   {{"type", "Engine::Physics::BoxCollider"}},
                                   {{"type", "Brimvale::Level::PlatformView"},
                                    {"_meshFilter", "#" + id},
                                    {"_collider", "#" + id},
                                    {"_ecsCollider", "#" + id + "-ecs"}}}},
                                 {"children",
                                  {{{"id", id + "-ecs"},
                                    {"name", "Entity Collider"},
                                    {"active", false},
                                    {"layer", 31},
                                    {"components",
                                     {{{"type", "Engine::Physics::BoxCollider"}},
                                      {{"type", "Engine::Ecs::EntityStaticBox"}}}}}}}});
        }
    objects.push_back({{"name", "Floor"}, {"children", platforms}});
    objects.push_back({{"name", "Cube Reference"},
                       {"components",
                        {{{"type", "Engine::Ecs::ConvertToEntity"}},
                         {{"type", "Brimvale::ECS::CubePrefabRefAuthoring"}, {"CubePrefab", "Cube"}}}}});
    json enemies = json::array();
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col)
            enemies.push_back(
                {{"template", "Enemy"},
                 {"name", "Enemy " + std::to_string(row * 10 + col + 1)},
                 {"position",
                  {Track::Centre.x - Track::A + 2.5f + 1.2f * col, 0, Track::Centre.y - 3.0f + 1.5f * row}},
                 {"rotation", {0, 180.0f, 0}}});
    objects.push_back({{"name", "Enemies"}, {"children", enemies}});
    objects.push_back(
        {{"template", "Player"}, {"position", {Track::Centre.x + Track::A, 0, Track::Centre.y}}});
    return {{"scene", "NLevel 1"}, {"objects", objects}};
}

// A copy of the game's data whose level 1 is the combat level: every folder and file linked, the
// scenes folder rebuilt with its own level 1.
class CombatAssets {
public:
    CombatAssets() {
        std::random_device rd;
        _root = fs::temp_directory_path() / ("brimvale-combat-" + std::to_string(rd()));
        fs::create_directories(_root / "scenes");
        for (const auto& entry : fs::directory_iterator(g_sourceAssets))
            if (entry.path().filename() != "scenes")
                fs::create_symlink(entry.path(), _root / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(g_sourceAssets / "scenes"))
            if (entry.path().filename() != "NLevel 1.json")
                fs::create_symlink(entry.path(), _root / "scenes" / entry.path().filename());
        std::ofstream(_root / "scenes" / "NLevel 1.json") << CombatLevel().dump(1);
    }
    ~CombatAssets() {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    const fs::path& Root() const { return _root; }

private:
    fs::path _root;
};

// An offscreen window and renderer, so that the entity world and the scene hand their draws over as
// in the game; null where no GL context can be had.
struct Display {
    std::unique_ptr<Engine::Render::Window> window;
    std::unique_ptr<Engine::Render::Renderer> renderer;
    static Display Open() {
        Display d;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        try {
            Engine::Render::WindowOptions o;
            o.offscreen = true;
            o.vsync = false;
            d.window = std::make_unique<Engine::Render::Window>(o);
            d.renderer = std::make_unique<Engine::Render::Renderer>();
        } catch (const std::exception& e) {
            Engine::Log::Warning(std::string("no offscreen GL context (") + e.what() +
                                 "): the draw lists are not built");
            d.renderer.reset();
            d.window.reset();
        }
        return d;
    }
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class Combat {
public:
    static constexpr float Dt = 1.0f / 60.0f;

    Combat() : _display(Display::Open()) {
        Engine::Assets::SetRoot(_assets.Root());
        Engine::Random::Seed(12345);
        Engine::Services::Haptics::SetEnabled(false);  // a desktop impulse is a log line
        Engine::Services::PreferenceStore::OpenFresh();
        Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
        _runtime = std::make_unique<Engine::Runtime>();
        if (_display.renderer) {
            _runtime->OnRender = [this] {
                Engine::Render::Renderer& r = *_display.renderer;
                r.SubmitSceneRenderers();
                const Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
                Engine::Render::ParticleRenderer::SubmitAll(r.Queue(), view);
                Engine::Ui::Canvas::BuildDrawLists(_interface);
                r.SubmitDrawList(_interface);
                r.Queue().Finish(view.position);
                _batches = r.Queue().Ordered().size();
            };
        }
        _runtime->Scenes().LoadScene("Main", Engine::LoadSceneMode::Single);
        for (int i = 0; i < 600 && !Ready(); ++i) Frame();
        if (!Ready()) {
            _error = "the combat level did not load: " + _runtime->Scenes().FatalError();
            return;
        }
        // Once the veil has cleared, a tap on the main menu starts the level.
        for (int i = 0; i < 45; ++i) Frame();
        const Engine::Vector2 centre(0.5f * static_cast<float>(Engine::Screen::Width()),
                                     0.5f * static_cast<float>(Engine::Screen::Height()));
        Engine::Input::FeedPointer({1, Engine::PointerPhase::Down, centre});
        Frame();
        Engine::Input::FeedPointer({1, Engine::PointerPhase::Up, centre});
        Frame();
        for (auto* menu :
             _runtime->Scenes().DontDestroyOnLoadScene().FindObjectsOfType<Brimvale::UI::MainMenuView>(true))
            if (menu->IsShown()) {
                _error = "the tap did not start the level";
                return;
            }
        Brimvale::Waves::WavesManager::Instance()->Radius = 14;
        // The finger goes down on the joystick and stays: the character runs the whole time.
        Engine::Input::FeedPointer({1, Engine::PointerPhase::Down, Stick()});
        Frame();
    }
    ~Combat() {
        _runtime.reset();
        Engine::Services::PreferenceStore::Close();
        Brimvale::Configs::ConfigStore::Clear();
        Engine::Assets::SetRoot(g_sourceAssets);
    }
    const std::string& Error() const { return _error; }

    /// One game frame with its input, its share of the waves and its draw lists.
    void Frame() {
        if (auto* player = Player()) {
            Steer(*player);
            if (player->HealthCur.Value() < 5) player->HealthCur = player->HealthMax.Value();
        }
        if (_wavesOn && _frame % 7 == 0) SpawnWave();
        if (_display.renderer) _display.renderer->BeginFrame();
        _runtime->Frame(Dt);
        ++_frame;
    }
    void StartWaves() { _wavesOn = true; }
    /// Twenty dead enemies' ragdolls thrown across the north half, into the ripple.
    void ThrowRagdolls() {
        for (int i = 0; i < 20; ++i) {
            const Engine::Vector3 at(-15.0f + 7.5f * static_cast<float>(i % 5), 0,
                                     3.0f + 4.0f * static_cast<float>(i / 5));
            Brimvale::Ragdolls::RagdollSpawner::SpawnRagdoll(at, 36.0f * static_cast<float>(i), {0, 4, 10});
        }
    }
    int LiveWaves() const {
        return static_cast<int>(Brimvale::Waves::WavesManager::Instance()->Waves().size());
    }

    int Aware() const {
        int n = 0;
        if (auto* m = Brimvale::Enemies::EnemiesManager::Instance())
            for (auto* e : m->EnemiesAlive())
                n += e->State() != Brimvale::Enemies::EEnemyState::UnawareOfPlayer;
        return n;
    }
    int Walking() const {
        int n = 0;
        for (auto* a : Engine::Nav::Navigation::Agents()) n += glm::length(a->Velocity()) > 0.1f;
        return n;
    }
    int Alive() const {
        auto* m = Brimvale::Enemies::EnemiesManager::Instance();
        return m ? static_cast<int>(m->EnemiesAlive().size()) : 0;
    }
    long Cubes() {
        return Engine::Ecs::World::Default()
            .Entities()
            .CreateQuery(Engine::Ecs::QueryDesc().With<Brimvale::ECS::LiftComponent>())
            .CalculateEntityCount();
    }
    long Ragdolls() {
        return Engine::Ecs::World::Default()
            .Entities()
            .CreateQuery(Engine::Ecs::QueryDesc().With<Brimvale::ECS::RagdollComponent>())
            .CalculateEntityCount();
    }
    size_t Batches() const { return _batches; }
    bool Draws() const { return _display.renderer != nullptr; }

private:
    Brimvale::Player::IPlayerController* Player() const {
        return _runtime->Containers().Project().Resolve<Brimvale::LevelScenesBridge>().PlayerController;
    }
    bool Ready() const { return Player() && Brimvale::Waves::WavesManager::Instance() && Alive() == 50; }

    // The joystick's centre, in the lower half of the screen.
    static Engine::Vector2 Stick() {
        return {0.5f * static_cast<float>(Engine::Screen::Width()),
                0.75f * static_cast<float>(Engine::Screen::Height())};
    }
    // Round an ellipse over the south half, aiming a little ahead of where the character is; the
    // enemies cut inside and close in, and a character held up by them turns back, as a player
    // would. Screen right is world +X, screen up world +Z.
    void Steer(Brimvale::Player::IPlayerController& player) {
        const Engine::Vector3 p = player.Position();
        const Engine::Vector2 c = Track::Centre;
        if (_frame % 20 == 0) {
            if (glm::length(Engine::Vector2(p.x, p.z) - _lastPosition) < 1.0f) _turn = -_turn;
            _lastPosition = {p.x, p.z};
        }
        const float angle = std::atan2((p.z - c.y) / Track::B, (p.x - c.x) / Track::A) + 0.6f * _turn;
        const Engine::Vector2 to = c +
                                   Engine::Vector2(Track::A * std::cos(angle), Track::B * std::sin(angle)) -
                                   Engine::Vector2(p.x, p.z);
        if (glm::dot(to, to) < 1e-6f) return;
        const Engine::Vector2 d = glm::normalize(to) * (0.3f * static_cast<float>(Engine::Screen::Width()));
        Engine::Input::FeedPointer({1, Engine::PointerPhase::Move, Stick() + Engine::Vector2(d.x, -d.y)});
    }
    // Alternating super waves and slashes (pointing away from the chase) over the north half: their
    // reach ends at z = -1, the chase keeps south of z = -5.
    void SpawnWave() {
        const int n = _waves++;
        const float x = -10.0f + static_cast<float>((n * 7) % 21), z = 13.0f + static_cast<float>(n % 2);
        auto* waves = Brimvale::Waves::WavesManager::Instance();
        if (n % 2)
            waves->SpawnWave({x, z}, std::nullopt);
        else
            waves->SpawnWave({x, z}, Engine::Vector2(n % 4 ? 0.6f : -0.6f, 0.8f));
    }

    CombatAssets _assets;
    Display _display;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::string _error;
    long _frame = 0;
    int _waves = 0;
    float _turn = 1;
    Engine::Vector2 _lastPosition{0};
    bool _wavesOn = false;
    size_t _batches = 0;
    Engine::Render::DrawList2D _interface;
};

// One run of the combat: the frames' CPU times and what was going on.
struct CombatRun {
    std::string error;
    std::vector<double> cpu;  // seconds, per timed frame
    double worstWall = 0;
    long allocs = 0;
    long cubeFrames = 0, walkingFrames = 0, waveFrames = 0;
    int fewestAware = 1 << 30, fewestAlive = 1 << 30;
    long ragdolls = 0;
    size_t batches = 0;
    bool draws = false;

    double Percentile(double p) const {
        std::vector<double> sorted = cpu;
        std::sort(sorted.begin(), sorted.end());
        const auto k = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
        return sorted[std::min(k, sorted.size() - 1)];
    }
    double Worst() const { return *std::max_element(cpu.begin(), cpu.end()); }
    double Mean() const {
        double total = 0;
        for (double t : cpu) total += t;
        return total / static_cast<double>(cpu.size());
    }
};

// Twenty seconds of play, the same frames every run, made once per process: both figures below
// come from the same frames.
constexpr int kTimedFrames = 1200;
// Ragdolls are thrown while the frames are timed: at their start and halfway.
constexpr int kThrowEvery = 600;

const CombatRun& RunCombat() {
    static const CombatRun run = [] {
        CombatRun r;
        Combat combat;
        if (!combat.Error().empty()) {
            r.error = combat.Error();
            return r;
        }
        // The enemies notice the running character and close in; the waves reach five live at once.
        for (int i = 0; i < 240; ++i) combat.Frame();
        combat.StartWaves();
        for (int i = 0; i < 60; ++i) combat.Frame();
        r.cpu.reserve(kTimedFrames);
        CountStacks(true);
        for (int frame = 0; frame < kTimedFrames; ++frame) {
            if (frame % kThrowEvery == 0) combat.ThrowRagdolls();
            const long allocsBefore = AllocationCount();
            const auto wall = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuSeconds();
            combat.Frame();
            r.cpu.push_back(ThreadCpuSeconds() - cpu);
            const double spentWall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
            r.allocs += AllocationCount() - allocsBefore;
            r.worstWall = std::max(r.worstWall, spentWall);
            r.cubeFrames += combat.Cubes();
            r.walkingFrames += combat.Walking();
            r.waveFrames += combat.LiveWaves();
            r.fewestAware = std::min(r.fewestAware, combat.Aware());
            r.fewestAlive = std::min(r.fewestAlive, combat.Alive());
        }
        CountStacks(false);
        r.ragdolls = combat.Ragdolls();
        r.batches = combat.Batches();
        r.draws = combat.Draws();
        return r;
    }();
    return run;
}

void Report(benchmark::State& state, double headline) {
    const CombatRun& r = RunCombat();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(headline);
    const double frames = static_cast<double>(r.cpu.size());
    state.counters["frames"] = frames;
    state.counters["worst_ms"] = 1e3 * r.Worst();
    state.counters["p99_ms"] = 1e3 * r.Percentile(0.99);
    state.counters["mean_ms"] = 1e3 * r.Mean();
    state.counters["worst_wall_ms"] = 1e3 * r.worstWall;
    state.counters["allocs_per_frame"] = static_cast<double>(r.allocs) / frames;
    state.counters["alive"] = r.fewestAlive;
    state.counters["chasing"] = r.fewestAware;
    state.counters["walking"] = static_cast<double>(r.walkingFrames) / frames;
    state.counters["waves"] = static_cast<double>(r.waveFrames) / frames;
    state.counters["cubes"] = static_cast<double>(r.cubeFrames) / frames;
    state.counters["ragdolls"] = static_cast<double>(r.ragdolls);
    state.counters["batches"] = static_cast<double>(r.batches);
    state.counters["drawLists"] = r.draws ? 1 : 0;
}

// The headline time is the longest frame's CPU time (the thread's) of the run.
void BM_Combat_WorstFrame(benchmark::State& state) {
    const CombatRun& r = RunCombat();
    Report(state, r.error.empty() ? r.Worst() : 0);
}
// The headline time is the 99th percentile of the frames' CPU times.
void BM_Combat_P99Frame(benchmark::State& state) {
    const CombatRun& r = RunCombat();
    Report(state, r.error.empty() ? r.Percentile(0.99) : 0);
}
BENCHMARK(BM_Combat_WorstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Combat_P99Frame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    g_sourceAssets = Bench::FindAssetsOrExit(argv[0]);
    Engine::Assets::SetRoot(g_sourceAssets);
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    return Bench::RunWithGameTypes(argc, argv);
}
