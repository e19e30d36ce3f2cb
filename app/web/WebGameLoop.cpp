// In the browser the page owns the loop: the session runs one frame per display frame (the browser
// paces them by the display's refresh and holds them while the tab is hidden), and Run returns at
// once. When the run ends (its frames done, a fatal error) the page hears the exit status.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "app/GameLoop.h"
#include "app/GameSession.h"
#include "engine/services/web/WebStorage.h"

namespace Brimvale::App {

namespace {

// clang-format off
EM_JS(void, TellPageExit, (int status), {
    if (Module['onGameExit']) Module['onGameExit'](status);
});
// clang-format on

std::unique_ptr<GameSession>& TheSession() {
    static std::unique_ptr<GameSession> session;
    return session;
}

void End(int status) {
    emscripten_cancel_main_loop();
    TheSession().reset();
    TellPageExit(status);
}

void OneFrame(void*) {
    GameSession& session = *TheSession();
    try {
        const bool goesOn = session.Frame();
        // What the frame wrote (the save, analytics) goes to the browser's lasting storage.
        Engine::Services::WebStorage::PersistChanges();
        if (goesOn) return;
        const int status = session.Finish();
        Engine::Services::WebStorage::PersistChanges();
        End(status);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvale: %s\n", e.what());
        End(1);
    }
}

}  // namespace

int Run(const Engine::LaunchOptions& options, const char* argv0) {
    TheSession() = std::make_unique<GameSession>(options, argv0);
    // 0 frames a second: one per display frame (requestAnimationFrame); no simulated infinite loop,
    // so main returns and the page's runtime stays alive for the frames.
    emscripten_set_main_loop_arg(&OneFrame, nullptr, 0, 0);
    return 0;
}

}  // namespace Brimvale::App
