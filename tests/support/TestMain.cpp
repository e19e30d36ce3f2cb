// Shared main for every test binary: quiet logs, assets from the source tree, a fixed seed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests render and play sound without a display or sound card unless told otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Quiet unless BRIMVALE_TEST_LOG is set (then warnings and errors are printed).
    Engine::Log::SetLevel(std::getenv("BRIMVALE_TEST_LOG") ? Engine::LogLevel::Warning : Engine::LogLevel::None);
    Engine::Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    Engine::Random::Seed(12345);
    return RUN_ALL_TESTS();
}
