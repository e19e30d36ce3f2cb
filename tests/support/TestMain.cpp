// Shared main for every test binary: quiet logs, assets from the source tree, a fixed seed, the
// engine's types (and the game's, in the binaries that link the game).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/runtime/EngineTypes.h"
#include "engine/scene/ComponentRegistry.h"
#ifdef BRIMVALE_TESTS_WITH_GAME
#include "game/GameTypes.h"
#endif

// Under AddressSanitizer: keep the system GL libraries loaded to the end of the process, so that
// what their drivers never free is reported under their names (and suppressed by name) instead of
// under an unloaded, nameless module.
static void PinGraphicsDrivers() {
#if defined(__SANITIZE_ADDRESS__)
    for (const char* lib :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0",
          "libGLdispatch.so.0", "libglapi.so.0", "libgbm.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
#endif
}

int main(int argc, char** argv) {
    PinGraphicsDrivers();
    ::testing::InitGoogleTest(&argc, argv);
    // Tests render and play sound without a display or sound card unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Quiet unless BRIMVALE_TEST_LOG is set (then warnings and errors are printed).
    Engine::Log::SetLevel(std::getenv("BRIMVALE_TEST_LOG") ? Engine::LogLevel::Warning
                                                           : Engine::LogLevel::None);
    Engine::Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    Engine::Random::Seed(12345);
    Engine::RegisterEngineTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
#ifdef BRIMVALE_TESTS_WITH_GAME
    Brimvale::RegisterGameTypes(Engine::ComponentRegistry::Instance(),
                                Engine::Ecs::SystemRegistry::Instance());
#endif
    return RUN_ALL_TESTS();
}
