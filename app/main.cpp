// Brimvale: command line, then a window (where there is a display) or a headless run.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/GameLoop.h"
#include "app/StartupClock.h"
#include "engine/core/HeapPolicy.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/runtime/LaunchOptions.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    // Where the system gives no process start, start-up times count from this mark alone, so
    // anything run above it would be left out.
    Brimvale::App::StartupClock::MarkMain();
    Engine::HeapPolicy::Apply();
    std::vector<std::string> args(argv + 1, argv + argc);
    Engine::LaunchOptions options;
    try {
        // A bad command line exits with 2, which a caller can tell from the 1 of a run that
        // failed.
        options = Engine::LaunchOptions::Parse(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvale: %s\n%s", e.what(), Engine::LaunchOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(Engine::LaunchOptions::Usage(), stdout);
        return 0;
    }
    // Both registries are filled before Run, whose session requests its first scene while it is
    // being constructed.
    Engine::RegisterEngineTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    Brimvale::RegisterGameTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
    try {
        // When an exception arrives here, unwinding has already torn down the session's members,
        // so the services are closed before the message is printed.
        return Brimvale::App::Run(options, argc > 0 ? argv[0] : nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        return 1;
    }
}
