// The main of a benchmark program: the benchmarks the command line asks for, run after the
// engine's and the game's component and system types are registered (what a scene needs to load).
#pragma once

#include <benchmark/benchmark.h>

#include "engine/ecs/SystemRegistry.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameTypes.h"

namespace Bench {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunWithGameTypes(int argc, char** argv) {
    Engine::RegisterEngineTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    Brimvale::RegisterGameTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    return RunBenchmarks(argc, argv);
}

}  // namespace Bench
