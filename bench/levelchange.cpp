// The level change as the player meets it: the real game (main scene, the level scenes of assets/)
// opens the next level over and over, and each change is timed by the clock on the main thread,
// disk waits included. "change_ms" is the frame in which the change happens (the win screen's
// continue: progress saved, the level closed, the next one asked for), "switch_ms" the frame in
// which the old level goes and the new one is activated, "first_ms" the new level's first frame
// (its announcement, the navigation mesh); "worst_ms" is the longest of the three over the run
// and "frames" the frames from the change to the announcement. The save goes to a real folder on
// the disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/BenchAssets.h"
#include "support/BenchMain.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/core/configs/ConfigStore.h"
#include "game/session/GameController.h"

namespace {

namespace fs = std::filesystem;
constexpr float Dt = 1.0f / 60.0f;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class Game {
public:
    Game() {
        Engine::Random::Seed(7);
        Engine::Services::Haptics::SetEnabled(false);
        Engine::Services::PreferenceStore::OpenFresh();
        Engine::Services::PreferenceStore::SetInt("TmpLevel", 1);
        _runtime = std::make_unique<Engine::Runtime>();
        _runtime->Scenes().LoadScene("Main", Engine::LoadSceneMode::Single);
        for (int i = 0; i < 600 && !Announced(); ++i) Frame();
        if (!Announced()) _error = "the first level did not load: " + _runtime->Scenes().FatalError();
        for (int i = 0; i < 30; ++i) Frame();
    }
    ~Game() {
        _runtime.reset();
        Engine::Services::PreferenceStore::Close();
        Brimvale::Configs::ConfigStore::Clear();
    }
    const std::string& Error() const { return _error; }

    const Engine::Scene* Level() const {
        for (const Engine::Scene* scene : _runtime->Scenes().LoadedScenes())
            if (scene->Name().starts_with("NLevel ")) return scene;
        return nullptr;
    }
    bool Announced() const {
        const Brimvale::GameController* game = Brimvale::GameController::Instance();
        if (!game || game->PendingLevelLoads() != 0) return false;
        for (const Engine::Scene* scene : _runtime->Scenes().LoadedScenes())
            if (scene->Name().starts_with("NLevel ")) return true;
        return false;
    }
    void Frame() { _runtime->Frame(Dt); }

    struct Change {
        double change = 0, first = 0, after = 0;
        int frames = 0;
    };
    // The win screen's continue: the veil covers the screen, then the level changes inside a frame.
    Change NextLevel() {
        Change c;
        const Engine::Scene* old = Level();
        Brimvale::GameController::Instance()->OpenNextLevelVeil();
        bool switched = false;
        for (int i = 0; i < 600; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            Frame();
            double ms = Ms(std::chrono::steady_clock::now() - t0);
            if (!switched) {
                if (Level() == old) continue;
                switched = true;
                c.change = ms;
            } else {
                ++c.frames;
                c.after = std::max(c.after, ms);
            }
            if (c.first == 0 && Announced()) c.first = ms;
            if (c.frames >= 10) break;
        }
        return c;
    }

private:
    std::unique_ptr<Engine::Runtime> _runtime;
    std::string _error;
};

void BM_LevelChange(benchmark::State& state) {
    Game game;
    if (!game.Error().empty()) {
        state.SkipWithError(game.Error().c_str());
        return;
    }
    double change = 0, first = 0, after = 0, worst = 0;
    int n = 0;
    for (auto _ : state) {
        Game::Change c = game.NextLevel();
        change += c.change;
        first += c.first;
        after = std::max(after, c.after);
        worst = std::max(worst, c.change);
        ++n;
    }
    state.counters["change_ms"] = change / n;
    state.counters["change_worst_ms"] = worst;
    state.counters["first_ms"] = first / n;
    state.counters["after_worst_ms"] = after;
}
// Every level scene of the loop, a few times over.
BENCHMARK(BM_LevelChange)->Iterations(33)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Assets::SetRoot(Bench::FindAssetsOrExit(argv[0]));
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    return Bench::RunWithGameTypes(argc, argv);
}
