// Runs the game: one GameSession, its frames driven until the run is over.
#pragma once

#include "engine/runtime/LaunchOptions.h"

namespace Brimvale::App {

/// Returns the process exit status: 0, or 1 after a fatal load error (its message on stderr). In the
/// browser the run goes on after this returns, a frame per display frame, and 0 is returned.
int Run(const Engine::LaunchOptions& options, const char* argv0);

}  // namespace Brimvale::App
