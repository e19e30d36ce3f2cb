#include "app/GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/StartupClock.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/session/GameController.h"
#include "game/ui/dev/DevTools.h"

namespace Brimvale::App {

namespace {

// The level scene on screen once the game controller has announced it (its first interactive frame),
// or null.
const Engine::Scene* AnnouncedLevel(Engine::Runtime& runtime) {
    const GameController* game = GameController::Instance();
    if (!game || game->PendingLevelLoads() != 0) return nullptr;
    for (const Engine::Scene* scene : runtime.Scenes().LoadedScenes())
        if (scene->Name().starts_with("NLevel ")) return scene;
    return nullptr;
}

// A bot run that wins no level for this long (s of the unscaled clock) is stuck: it ends as a failure.
constexpr double BotStuckTime = 600.0;

long FrameLimit(const Engine::LaunchOptions& o) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long>(*o.seconds / o.dt + 0.5);
    return -1;
}

}  // namespace

void GameSession::ServicesGuard::Close() {
    if (_closed) return;
    _closed = true;
    Engine::Audio::AudioDevice::Install(nullptr);
    Engine::Services::PreferenceStore::Close();
    Engine::Services::AnalyticsDelivery::UseSettingsFile({});
    Engine::Trace::Close();
}

GameSession::GameSession(const Engine::LaunchOptions& o, const char* argv0) : _o(o) {
    Engine::Assets::SetRoot(o.assets.empty() ? Engine::Assets::FindDefaultRoot(argv0)
                                             : std::filesystem::path(o.assets));
    if (!Engine::Assets::Exists("scenes/Loading.json"))
        throw std::runtime_error("no game data in '" + Engine::Assets::Root().string() +
                                 "' (expected scenes/Loading.json); use --assets DIR");
    const std::string startScene = o.scene.empty() ? "Loading" : o.scene;
    if (!Engine::Assets::Exists("scenes/" + startScene + ".json"))
        throw std::runtime_error("unknown scene '" + startScene + "' (no scenes/" + startScene +
                                 ".json in '" + Engine::Assets::Root().string() + "')");
    if (!o.trace.empty()) Engine::Trace::Open(o.trace);
    // The bot's skill is read before anything runs, so that a bad preset stops the run at once.
    std::optional<Brimvale::Autoplay::AutoplaySkill> skill;
    if (o.autoplay)
        skill = Brimvale::Autoplay::AutoplaySkill::Load(
            o.autoplaySkill.empty() ? Brimvale::Autoplay::AutoplaySkill::DefaultPreset : o.autoplaySkill);
    Brimvale::Dev::DevTools::SetShown(o.dev || Brimvale::Dev::DevTools::ShownByDefault());
    Engine::Random::Seed(o.seed);
    if (!o.input.empty()) _script = Engine::ScriptedInput::FromFile(o.input);
    if (!o.analyticsSettings.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(o.analyticsSettings, ec))
            throw std::runtime_error("analytics settings file '" + o.analyticsSettings + "' is not a file");
        Engine::Services::AnalyticsDelivery::UseSettingsFile(o.analyticsSettings);
    }
    // A recorded session, played back without a length of its own, runs as many frames as it has.
    _replay = _script && _script->HasFrameTimes();

    _headless = o.headless;
    _screenshot = !o.screenshot.empty();
    _limit = FrameLimit(o);
    if (_replay && _limit < 0) _limit = _script->FrameTimeCount();
    if (_headless && _limit < 0 && !o.levels)
        _limit = static_cast<long>(10.0 / o.dt + 0.5);  // a short demo run
    if (_screenshot && _limit >= 0 && _limit < o.screenshotFrame)
        throw std::runtime_error(
            "the run is " + std::to_string(_limit) + " frames long, shorter than --screenshot-frame " +
            std::to_string(o.screenshotFrame) + "; no screenshot '" + o.screenshot + "'");
    if (!_headless || _screenshot) {
        try {
            Engine::Render::WindowOptions options;
            options.offscreen = _headless;
            _window = std::make_unique<Engine::Render::Window>(options);
            _events = std::make_unique<Engine::Platform::EventPump>(*_window);
            _renderer = std::make_unique<Engine::Render::Renderer>();
        } catch (const std::exception& e) {
            _renderer.reset();
            _events.reset();
            _window.reset();
            if (_screenshot) throw;
            Engine::Log::Warning(std::string("no window (") + e.what() + "): running headless");
            _headless = true;
            if (_limit < 0 && !o.levels) _limit = static_cast<long>(10.0 / o.dt + 0.5);
        }
    }
    // A headless run is a demo or a check: it starts from a fresh save and leaves the player's alone.
    if (!o.prefs.empty())
        Engine::Services::PreferenceStore::Open(o.prefs);
    else if (_headless)
        Engine::Services::PreferenceStore::OpenFresh();
    else
        Engine::Services::PreferenceStore::Open(Engine::Services::PreferenceStore::DefaultPath());

    Engine::Audio::AudioDevice::Install(Engine::Audio::AudioDevice::Open(
        _headless ? Engine::Audio::AudioBackend::Null : Engine::Audio::AudioBackend::Sdl));
    // After the script is read, so that a session can be recorded over the file it replays.
    if (!o.record.empty()) _recorder.emplace(o.record);

    _runtime = std::make_unique<Engine::Runtime>();
    if (skill) _bot = std::make_unique<Brimvale::Autoplay::AutoplayBot>(*_runtime, *skill, o.seed);
    if (_renderer) _runtime->OnRender = [this] { DrawFrame(); };
    // The first scene is built at the end of the first frame.
    _runtime->Scenes().LoadScene(startScene, Engine::LoadSceneMode::Single);
    _last = std::chrono::steady_clock::now();
    // Start-up time, in a window: until the first frame of a level is drawn. Headless runs leave it
    // out, their traces hold nothing that depends on the machine's speed.
    _levelShown = _headless;
}

// A run that stops on an error (an exception out of Frame) tears down as its members go, in the reverse
// of their opening; Finish is for a run that ended.
GameSession::~GameSession() = default;

// The app's part of the frame, in order:
//   1. the platform's events (a window's): input, quitting, pausing while minimised or hidden
//   2. the frame's real duration (fixed headless; a recording's; the clock's, capped by --max-fps)
//   3. this frame's input from the script, the bot and into the recorder
//   4. the engine's frame (Runtime::Frame), whose step 8 draws (DrawFrame)
//   5. the start-up figure once a level shows, and the sound
//   6. whether the run goes on (frames done, a fatal error, the bot's levels, a failed screenshot).
bool GameSession::Frame() {
    if (_finished || (_limit >= 0 && _frames >= _limit)) return false;
    if (!PumpEvents()) return false;
    if (_paused) return true;
    const float dt = TakeFrameTime();
    FeedInput(dt);
    _runtime->Frame(dt);
    NoteFirstLevelFrame();
    Engine::Audio::AudioDevice::Current().Update(Engine::Time::unscaledDeltaTime());
    return RunGoesOn();
}

bool GameSession::Paused() const {
    return _paused;
}

void GameSession::Pause(bool paused) {
    if (paused == _paused) return;
    // No game time passes and no sound plays while paused; the clock restarts on the way back.
    _paused = paused;
    Engine::Audio::AudioDevice::Current().SetPaused(paused);
    Engine::Trace::Emit("paused", {{"paused", paused}});
    if (!paused) _last = std::chrono::steady_clock::now();
}

bool GameSession::PumpEvents() {
    if (!_window) return true;
    _events->Pump();
    if (_events->QuitRequested()) return false;
    if (_events->IsMinimized() && !_headless) {
        Pause(true);
#ifdef __EMSCRIPTEN__
        // A hidden page gets no display frames; the browser calls again when it shows.
        return true;
#else
        _events->WaitWhileMinimized();
        if (_events->QuitRequested()) return false;
#endif
    }
    Pause(false);
    _renderer->BeginFrame();
    return true;
}

float GameSession::TakeFrameTime() {
    float dt = static_cast<float>(_o.dt);
    std::optional<float> recorded = _replay ? _script->NextFrameTime() : std::nullopt;
    if (recorded) {
        dt = *recorded;
        if (!_headless) {
            // A window replays at the recorded pace.
            auto due = _last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<float>(dt));
#ifndef __EMSCRIPTEN__
            if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
#endif
            _last = std::max(due, std::chrono::steady_clock::now());
        }
    } else if (!_headless && !_o.dtGiven) {
#ifndef __EMSCRIPTEN__
        // Without vsync (some drivers, virtual displays) frames would come back to back.
        // While the game boots only the loading screen shows: its frames are not held back,
        // so that the level comes up as soon as it is loaded (for a few seconds at most).
        // (The browser paces frames by the display itself.)
        const bool booting = !_levelShown && _o.scene.empty() && Engine::Time::unscaledTime() < 3.0;
        if (_o.maxFps > 0 && !booting) {
            auto soonest = _last + std::chrono::microseconds(1000000 / _o.maxFps);
            if (std::chrono::steady_clock::now() < soonest) std::this_thread::sleep_until(soonest);
        }
#endif
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - _last).count();
        _last = now;
    }
    // The clock takes no longer frame than this; the script and the recording see the same.
    return std::min(dt, Engine::Time::kMaxDelta);
}

void GameSession::FeedInput(float dt) {
    const double frameEnd = Engine::Time::unscaledTime() + dt;
    if (_script) _script->Feed(frameEnd);
    if (_bot) _bot->Feed();
    if (_recorder) _recorder->Frame(frameEnd, dt);
}

// The render passes: scene renderers, particles and the interface into the queue, then the frame
// from the main camera; the screenshot, then the swap.
void GameSession::DrawFrame() {
    Engine::Render::Renderer& r = *_renderer;
    r.SubmitSceneRenderers();
    Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
    Engine::Render::ParticleRenderer::SubmitAll(r.Queue(), view);
    Engine::Ui::Canvas::BuildDrawLists(_interface);
    r.SubmitDrawList(_interface);
    Engine::Vector2Int size = _window->DrawableSize();
    r.Render(view, size.x, size.y);
    if (_screenshot && Engine::Time::frameCount() == _o.screenshotFrame) {
        if (r.SaveScreenshot(_o.screenshot))
            _shotWritten = true;
        else
            _shotFailed = true;
    }
    _window->SwapBuffers();
    NoteFirstFrame();
}

// In a window only, as the first level frame: a headless trace holds nothing that depends on the
// machine's speed.
void GameSession::NoteFirstFrame() {
    if (_frameShown || _headless) return;
    _frameShown = true;
    double ms = StartupClock::SinceProcessStart();
    Engine::Trace::Emit("first_frame", {{"ms", std::round(ms * 10) / 10}});
    char line[128];
    std::snprintf(line, sizeof line, "first frame drawn %.1f ms after the process started", ms);
    Engine::Log::Info(line);
}

void GameSession::NoteFirstLevelFrame() {
    if (_levelShown) return;
    const Engine::Scene* level = AnnouncedLevel(*_runtime);
    if (!level) return;
    _levelShown = true;
    double ms = StartupClock::SinceProcessStart();
    Engine::Trace::Emit("first_level_frame", {{"scene", level->Name()},
                                              {"level", GameController::Instance()->LevelNumber.Value()},
                                              {"ms", std::round(ms * 10) / 10}});
    char line[128];
    std::snprintf(line, sizeof line, "first level frame drawn %.1f ms after the process started", ms);
    Engine::Log::Info(line);
}

bool GameSession::RunGoesOn() {
    if (!_runtime->Scenes().FatalError().empty()) {
        std::fprintf(stderr, "brimvale: %s\n", _runtime->Scenes().FatalError().c_str());
        _status = 1;
        return false;
    }
    ++_frames;
    if (_bot && _o.levels) {
        if (_bot->LevelsWon() >= *_o.levels) return false;
        if (Engine::Time::unscaledTime() - _bot->LastProgressTime() > BotStuckTime) {
            std::fprintf(stderr, "brimvale: the bot won no level for %.0f s (%d of %ld won)\n", BotStuckTime,
                         _bot->LevelsWon(), *_o.levels);
            _status = 1;
            return false;
        }
    }
    if (_shotFailed) {
        std::fprintf(stderr, "brimvale: cannot write the screenshot '%s'\n", _o.screenshot.c_str());
        _status = 1;
        return false;
    }
    return true;
}

int GameSession::Finish() {
    if (_finished) return _status;
    _finished = true;
    if (_status == 0 && _screenshot && !_shotWritten) {
        std::fprintf(stderr,
                     "brimvale: the run ended after %ld frames, before --screenshot-frame %ld; no "
                     "screenshot '%s'\n",
                     _frames, _o.screenshotFrame, _o.screenshot.c_str());
        _status = 1;
    }
    _bot.reset();
    _runtime.reset();
    _renderer.reset();
    _events.reset();
    _window.reset();
    if (_recorder) {
        if (_recorder->Close()) {
            Engine::Log::Info("input of " + std::to_string(_recorder->FramesWritten()) +
                              " frames recorded to '" + _recorder->Path() + "'");
        } else {
            std::fprintf(stderr, "brimvale: the input recording '%s' could not be written completely\n",
                         _recorder->Path().c_str());
            if (_status == 0) _status = 1;
        }
        _recorder.reset();
    }
    const bool traceOnStandardOutput = _o.trace == "-";
    _services.Close();
    if (_headless && _status == 0)
        std::fprintf(traceOnStandardOutput ? stderr : stdout,
                     "brimvale: headless run of %ld frames finished (%d errors, %d warnings logged)\n",
                     _frames, Engine::Log::ErrorCount(), Engine::Log::WarningCount());
    return _status;
}

}  // namespace Brimvale::App
