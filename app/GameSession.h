// One run of the game, driven a frame at a time: it sets up the engine services, boots into the
// loading scene, and then each Frame() is the app's part of a frame around the engine's
// (Runtime::Frame): the platform's events, the frame's time, the scripted input, the bot and the
// recorder, the engine frame (which draws through DrawFrame), sound, and whether the run goes on.
// A desktop loop calls Frame() until it says the run is over (GameLoop.cpp); the browser calls it
// once per display frame (web/WebGameLoop.cpp).
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Draw2D.h"
#include "engine/runtime/LaunchOptions.h"

namespace Engine {
class Runtime;
namespace Platform {
class EventPump;
}
namespace Render {
class Renderer;
class Window;
}  // namespace Render
}  // namespace Engine

namespace Brimvale::Autoplay {
class AutoplayBot;
}

namespace Brimvale::App {

class GameSession {
public:
    /// Opens the services and the display and loads the first scene. Throws std::runtime_error for
    /// a run that cannot start (no game data, an unknown scene, a screenshot the run cannot reach).
    GameSession(const Engine::LaunchOptions& options, const char* argv0);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The app's part of one frame. Returns false, without running a frame, once the run is over
    /// (its frames done, the window closed, a fatal error, the bot done or stuck).
    bool Frame();
    /// Ends the run: closes the display, the recording and the services. Returns the exit status:
    /// 0, or 1 after a fatal error (its message on stderr).
    int Finish();

    /// Minimised (a native window) or hidden (a browser tab): the game is paused meanwhile.
    bool Paused() const;
    /// The frame count of the run so far.
    long Frames() const { return _frames; }

private:
    bool PumpEvents();
    float TakeFrameTime();
    void FeedInput(float dt);
    void DrawFrame();
    void NoteFirstLevelFrame();
    void NoteFirstFrame();
    bool RunGoesOn();
    void Pause(bool paused);

    // Closes the save, the sound and the trace however the run ends (a fatal error too, or a start
    // that fails), so that progress is written and a temporary save folder removed.
    class ServicesGuard {
    public:
        ~ServicesGuard() { Close(); }
        void Close();

    private:
        bool _closed = false;
    };

    // Declared in the order they are opened; a start that fails closes them in reverse.
    ServicesGuard _services;
    Engine::LaunchOptions _o;
    bool _headless = false;
    bool _screenshot = false;
    bool _replay = false;
    long _limit = -1;
    long _frames = 0;
    int _status = 0;
    bool _finished = false;
    bool _levelShown = false;
    bool _frameShown = false;  // the first frame of all (the loading screen) is on screen
    bool _shotWritten = false;
    bool _shotFailed = false;
    bool _paused = false;
    std::chrono::steady_clock::time_point _last;
    std::optional<Engine::ScriptedInput> _script;
    std::optional<Engine::InputRecorder> _recorder;
    std::unique_ptr<Engine::Render::Window> _window;
    std::unique_ptr<Engine::Platform::EventPump> _events;
    std::unique_ptr<Engine::Render::Renderer> _renderer;
    Engine::Render::DrawList2D _interface;  // the canvases' draw list, rebuilt every drawn frame
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Brimvale::Autoplay::AutoplayBot> _bot;
};

}  // namespace Brimvale::App
