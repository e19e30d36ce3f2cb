/*
 * Drives one session frame by frame until it stops, then returns the status from Finish.
 */
#include "app/GameLoop.h"

#include "app/GameSession.h"

namespace Brimvale::App {

int Run(const Engine::LaunchOptions& options, const char* argv0) {
    GameSession session(options, argv0);
    while (session.Frame()) {
    }
    return session.Finish();
}

}  // namespace Brimvale::App
