// Heap allocations per frame of the real game in steady play: the autoplay bot plays the game's own
// levels headless, from the loading scene through the game's level loop (the tutorial, then levels
// 1 to 10), as `brimvale --headless --autoplay --levels 11` does. A frame is the bot's look at the
// screen and its fingers, the engine frame and the sound. Steady play is every frame of a play of
// a level (from its loading to the next level's, or to a restart) but its first and last four
// seconds (its loading, the menu's tap and the first spawns; the win or fail screen and the next
// loading). One iteration is the whole run.
//
// Counters: "L<n>_allocs_per_frame" for each level n with steady play (the game thread's
// allocations, C allocation included, per steady frame; the tutorial is won within its first and
// last seconds and has none) and "L<n>_allocating_frames" the share of its steady frames that
// allocate, "worst_level" the highest per frame, "allocating_frames" the share of all
// steady frames that allocate at all, "all_threads_per_frame" the allocations of every thread over
// all steady frames, "steady_frames", "levels_won", "restarts" (plays lost and played again).
// BRIMVALE_ALLOC_STACKS=N prints the stacks of the allocations of steady play, of each play those
// among its first N after its first seconds. BRIMVALE_LEVELS=N plays N levels instead of 11 (31: the tutorial
// and every level scene once).
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"
#include "support/BenchAssets.h"
#include "support/BenchMain.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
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

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kDefaultLevels = 11;
// A level's first seconds (loading, the menu's tap, the first spawns) are not steady play.
constexpr size_t kSettleFrames = 4 * 60;
// The bot wins a level in well under two minutes; a run that takes longer than this is stuck.
constexpr long kMaxFramesPerLevel = 60L * 60 * 2;

int LevelsToPlay() {
    const char* n = std::getenv("BRIMVALE_LEVELS");
    const int levels = n ? std::atoi(n) : kDefaultLevels;
    return levels > 0 ? levels : kDefaultLevels;
}

// One play of a level, from the frame its number comes up (or the frame after a restart closed
// it) to the frame before the next: the allocations of each frame.
struct Play {
    int level = 0;
    std::vector<long> game, all;  // the game thread's, every thread's
};
// Whether frame `f` of a play of `frames` frames is steady play.
bool Steady(size_t f, size_t frames) {
    return f >= kSettleFrames && f + kSettleFrames < frames;
}
// A kept stack's tag: the play and the frame in it.
constexpr long kTagPlay = 1000000;

// Prints the kept stacks of steady frames (of plays that have ended) and forgets the rest.
void PrintSteadyStacks(const std::vector<Play>& plays) {
    PrintKeptStacks([&](long tag) {
        const size_t play = size_t(tag / kTagPlay);
        return play < plays.size() && Steady(size_t(tag % kTagPlay), plays[play].game.size());
    });
}

void BM_Levels_SteadyAllocations(benchmark::State& state) {
    const int levelsToPlay = LevelsToPlay();
    std::vector<Play> plays;
    int won = 0;
    for (auto _ : state) {
        plays.clear();
        Engine::Random::Seed(1);
        Engine::Services::PreferenceStore::OpenFresh();
        Engine::Audio::AudioDevice::Install(
            Engine::Audio::AudioDevice::Open(Engine::Audio::AudioBackend::Null));
        {
            Engine::Runtime runtime;
            Brimvale::Autoplay::AutoplayBot bot(runtime);
            runtime.Scenes().LoadScene("Loading", Engine::LoadSceneMode::Single);
            // A restart closes the level: the play that follows starts afresh.
            bool closed = false;
            std::optional<Engine::Subscription> onClosed;
            const long maxFrames = kMaxFramesPerLevel * (levelsToPlay + 1);
            for (long frame = 0; frame < maxFrames && bot.LevelsWon() < levelsToPlay; ++frame) {
                // The frames before the game controller is up (the loading scene) are no level's.
                Play* play = nullptr;
                if (auto* controller = Brimvale::GameController::Instance()) {
                    if (!onClosed)
                        onClosed.emplace(controller->OnLevelClosed.Subscribe([&] { closed = true; }));
                    const int level = controller->LevelNumber.Value();
                    if (plays.empty() || plays.back().level != level || closed) {
                        PrintSteadyStacks(plays);
                        plays.push_back({level, {}, {}});
                        closed = false;
                    }
                    play = &plays.back();
                }
                // Stacks are kept for the frames after a play's first seconds and printed once the
                // play has ended for those of steady play (its last seconds are known only then).
                const size_t index = play ? play->game.size() : 0;
                KeepStacks(long(plays.size() - 1) * kTagPlay + long(index));
                CountStacks(play && index >= kSettleFrames);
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
                if (!play) continue;
                play->game.push_back(spent);
                play->all.push_back(spentAll);
            }
            PrintSteadyStacks(plays);
            won = bot.LevelsWon();
        }
        Engine::Audio::AudioDevice::Install(nullptr);
        Engine::Services::PreferenceStore::Close();
        Brimvale::Configs::ConfigStore::Clear();
    }
    // Steady play: a play's frames but its first and its last seconds (the loading, the menu's
    // tap and the first spawns; the win or fail screen and the next loading).
    struct Steadies {
        long frames = 0, allocs = 0, allocating = 0, plays = 0;
    };
    std::map<int, Steadies> levels;
    long allAllocs = 0;
    for (const Play& play : plays) {
        Steadies& level = levels[play.level];
        ++level.plays;
        for (size_t f = 0; f < play.game.size(); ++f) {
            if (!Steady(f, play.game.size())) continue;
            ++level.frames;
            level.allocs += play.game[f];
            level.allocating += play.game[f] > 0 ? 1 : 0;
            allAllocs += play.all[f];
        }
    }
    double worst = 0;
    long steadyFrames = 0, allocatingFrames = 0, restarts = 0;
    for (const auto& [level, steady] : levels) {
        restarts += steady.plays - 1;
        if (steady.frames == 0) continue;  // a level won within its first and last seconds
        const double perFrame = double(steady.allocs) / double(steady.frames);
        const std::string name = "L" + std::to_string(level);
        state.counters[name + "_allocs_per_frame"] = perFrame;
        state.counters[name + "_allocating_frames"] = double(steady.allocating) / double(steady.frames);
        worst = std::max(worst, perFrame);
        steadyFrames += steady.frames;
        allocatingFrames += steady.allocating;
    }
    state.counters["worst_level"] = worst;
    // The share of steady frames that allocate at all: the frames of events (a kill, a coin, ...).
    state.counters["allocating_frames"] = steadyFrames ? double(allocatingFrames) / double(steadyFrames) : 0;
    state.counters["all_threads_per_frame"] = steadyFrames ? double(allAllocs) / double(steadyFrames) : 0;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["levels_won"] = won;
    state.counters["restarts"] = static_cast<double>(restarts);
    if (won < levelsToPlay) state.SkipWithError("the bot did not win every level in time");
}
BENCHMARK(BM_Levels_SteadyAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Engine::Assets::SetRoot(Bench::FindAssetsOrExit(argv[0]));
    Engine::Log::SetLevel(Engine::LogLevel::Error);
    return Bench::RunWithGameTypes(argc, argv);
}
