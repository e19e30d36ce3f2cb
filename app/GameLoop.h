// Runs the game: sets up the engine services, boots into the loading scene and drives frames until
// the window closes or the headless run has done its frames.
#pragma once

#include "engine/runtime/LaunchOptions.h"

namespace Brimvale::App {

/// Returns the process exit status: 0, or 1 after a fatal load error (its message on stderr).
int Run(const Engine::LaunchOptions& options, const char* argv0);

}  // namespace Brimvale::App
