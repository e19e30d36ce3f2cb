// Heap allocations per frame of the real game in steady play: the autoplay bot plays the game's own
// levels headless, from the loading scene through the game's level loop (the tutorial, then levels
// 1 to 10), as `brimvale --headless --autoplay --levels 11` does. A frame is the bot's look at the
// screen and its fingers, the engine frame and the sound. Steady play is every frame of a
// level but its first and last four seconds (its loading, the menu's tap and the first spawns; the
// win screen and the next level's loading). One iteration is the whole run.
//
// Counters: "L<n>_allocs_per_frame" for each level n with steady play (the game thread's
// allocations, C allocation included, per steady frame; the tutorial is won within its first and
// last seconds and has none), "worst_level" the highest of them, "allocating_frames" the share of
// steady frames that allocate at all, "all_threads_per_frame" the allocations of every thread over
// all steady frames, "steady_frames", "levels_won".
// BRIMVALE_ALLOC_STACKS=N prints the stacks of the first N allocations of steady play.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "support/BenchAssets.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/services/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/core/configs/ConfigStore.h"
#include "game/session/GameController.h"
#include "game/ui/WinScreenView.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevels = 11;
// A level's first seconds (loading, the menu's tap, the first spawns) are not steady play.
constexpr int kSettleFrames = 4 * 60;
// The bot wins a level in well under a minute; a run that takes longer than this is stuck.
constexpr long kMaxFrames = 60L * 60 * 25;

// The allocations of each frame of one level.
struct LevelFrames {
    std::vector<long> game, all;  // the game thread's, every thread's
};

void BM_Levels_SteadyAllocations(benchmark::State& state) {
    std::map<int, LevelFrames> levels;
    int won = 0;
    for (auto _ : state) {
        Engine::Random::Seed(1);
        Engine::Services::PreferenceStore::OpenFresh();
        Engine::Audio::AudioDevice::Install(
            Engine::Audio::AudioDevice::Open(Engine::Audio::AudioBackend::Null));
        {
            Engine::Runtime runtime;
            Brimvale::Autoplay::AutoplayBot bot(runtime);
            runtime.Scenes().LoadScene("Loading", Engine::LoadSceneMode::Single);
            for (long frame = 0; frame < kMaxFrames && bot.LevelsWon() < kLevels; ++frame) {
                auto* controller = Brimvale::GameController::Instance();
                const int level = controller ? controller->LevelNumber.Value() : -1;
                // Stacks are printed for the frames of steady play: after a level's first seconds
                // and before its win screen (the level's last seconds are only known later).
                const auto* win = Brimvale::UI::WinScreenView::Instance();
                CountStacks(level >= 0 && levels[level].game.size() >= size_t(kSettleFrames) &&
                            !(win && win->IsShown()) && controller->PendingLevelLoads() == 0);
                const long before = ThreadAllocationCount(), beforeAll = AllocationCount();
                // The bot reads the screen and moves its fingers every frame: game code too.
                bot.Feed();
                runtime.Frame(kDt);
                Engine::Audio::AudioDevice::Current().Update(Engine::Time::unscaledDeltaTime());
                const long spent = ThreadAllocationCount() - before, spentAll = AllocationCount() - beforeAll;
                CountStacks(false);
                if (!runtime.Scenes().FatalError().empty()) {
                    state.SkipWithError(runtime.Scenes().FatalError().c_str());
                    break;
                }
                if (level < 0) continue;
                levels[level].game.push_back(spent);
                levels[level].all.push_back(spentAll);
            }
            won = bot.LevelsWon();
        }
        Engine::Audio::AudioDevice::Install(nullptr);
        Engine::Services::PreferenceStore::Close();
        Brimvale::Configs::ConfigStore::Clear();
    }
    // Steady play: a level's frames but its first and its last seconds (the loading, the menu's
    // tap and the first spawns; the win screen and the next level's loading).
    double worst = 0;
    long steadyFrames = 0, allAllocs = 0, allocatingFrames = 0;
    for (const auto& [level, frames] : levels) {
        long allocs = 0, n = 0;
        for (size_t f = kSettleFrames; f + kSettleFrames < frames.game.size(); ++f, ++n) {
            allocs += frames.game[f];
            allAllocs += frames.all[f];
            allocatingFrames += frames.game[f] > 0 ? 1 : 0;
        }
        if (n == 0) continue;  // a level won within its first and last seconds has no steady play
        const double perFrame = double(allocs) / double(n);
        state.counters["L" + std::to_string(level) + "_allocs_per_frame"] = perFrame;
        worst = std::max(worst, perFrame);
        steadyFrames += n;
    }
    state.counters["worst_level"] = worst;
    // The share of steady frames that allocate at all: the frames of events (a kill, a coin, ...).
    state.counters["allocating_frames"] = steadyFrames ? double(allocatingFrames) / double(steadyFrames) : 0;
    state.counters["all_threads_per_frame"] = steadyFrames ? double(allAllocs) / double(steadyFrames) : 0;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["levels_won"] = won;
    if (won < kLevels) state.SkipWithError("the bot did not win every level in time");
}
BENCHMARK(BM_Levels_SteadyAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Assets::SetRoot(Bench::FindAssetsOrExit(argv[0]));
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    Engine::RegisterEngineTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    Brimvale::RegisterGameTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
