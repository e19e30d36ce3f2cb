#include "app/GameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "app/StartupClock.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/EventPump.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/session/GameController.h"
#include "game/ui/dev/DevTools.h"

namespace Brimvale::App {

namespace {

// The window and its renderer, when the run draws (a window, or an offscreen one for screenshots).
struct Display {
    std::unique_ptr<Engine::Render::Window> window;
    std::unique_ptr<Engine::Platform::EventPump> events;
    std::unique_ptr<Engine::Render::Renderer> renderer;
};

Display OpenDisplay(bool offscreen) {
    Display d;
    Engine::Render::WindowOptions options;
    options.offscreen = offscreen;
    d.window = std::make_unique<Engine::Render::Window>(options);
    d.events = std::make_unique<Engine::Platform::EventPump>(*d.window);
    d.renderer = std::make_unique<Engine::Render::Renderer>();
    return d;
}

// Closes the save, the sound and the trace however the run ends (a fatal error too), so that
// progress is written and a temporary save folder removed.
class ServicesGuard {
public:
    ~ServicesGuard() { Close(); }
    void Close() {
        if (_closed) return;
        _closed = true;
        Engine::Audio::AudioDevice::Install(nullptr);
        Engine::Services::PreferenceStore::Close();
        Engine::Trace::Close();
    }

private:
    bool _closed = false;
};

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

int Run(const Engine::LaunchOptions& o, const char* argv0) {
    Engine::Assets::SetRoot(o.assets.empty() ? Engine::Assets::FindDefaultRoot(argv0)
                                             : std::filesystem::path(o.assets));
    if (!Engine::Assets::Exists("scenes/Loading.json"))
        throw std::runtime_error("no game data in '" + Engine::Assets::Root().string() +
                                 "' (expected scenes/Loading.json); use --assets DIR");
    ServicesGuard services;
    const std::string startScene = o.scene.empty() ? "Loading" : o.scene;
    if (!Engine::Assets::Exists("scenes/" + startScene + ".json"))
        throw std::runtime_error("unknown scene '" + startScene + "' (no scenes/" + startScene +
                                 ".json in '" + Engine::Assets::Root().string() + "')");
    if (!o.trace.empty()) Engine::Trace::Open(o.trace);
    Brimvale::Dev::DevTools::SetShown(o.dev || Brimvale::Dev::DevTools::ShownByDefault());
    Engine::Random::Seed(o.seed);
    Engine::Time::Reset();
    std::optional<Engine::ScriptedInput> script;
    if (!o.input.empty()) script = Engine::ScriptedInput::FromFile(o.input);
    // A recorded session, played back without a length of its own, runs as many frames as it has.
    const bool replay = script && script->HasFrameTimes();

    bool headless = o.headless;
    bool screenshot = !o.screenshot.empty();
    long limit = FrameLimit(o);
    if (replay && limit < 0) limit = script->FrameTimeCount();
    if (headless && limit < 0 && !o.levels) limit = static_cast<long>(10.0 / o.dt + 0.5);  // a short demo run
    if (screenshot && limit >= 0 && limit < o.screenshotFrame)
        throw std::runtime_error(
            "the run is " + std::to_string(limit) + " frames long, shorter than --screenshot-frame " +
            std::to_string(o.screenshotFrame) + "; no screenshot '" + o.screenshot + "'");
    Display display;
    if (!headless || screenshot) {
        try {
            display = OpenDisplay(headless);
        } catch (const std::exception& e) {
            if (screenshot) throw;
            Engine::Log::Warning(std::string("no window (") + e.what() + "): running headless");
            headless = true;
            if (limit < 0 && !o.levels) limit = static_cast<long>(10.0 / o.dt + 0.5);
        }
    }
    // A headless run is a demo or a check: it starts from a fresh save and leaves the player's alone.
    if (!o.prefs.empty())
        Engine::Services::PreferenceStore::Open(o.prefs);
    else if (headless)
        Engine::Services::PreferenceStore::OpenFresh();
    else
        Engine::Services::PreferenceStore::Open(Engine::Services::PreferenceStore::DefaultPath());

    Engine::Audio::AudioDevice::Install(Engine::Audio::AudioDevice::Open(
        headless ? Engine::Audio::AudioBackend::Null : Engine::Audio::AudioBackend::Sdl));
    // After the script is read, so that a session can be recorded over the file it replays.
    std::optional<Engine::InputRecorder> recorder;
    if (!o.record.empty()) recorder.emplace(o.record);
    int status = 0;
    long frames = 0;
    {
        Engine::Runtime runtime;
        std::optional<Brimvale::Autoplay::AutoplayBot> bot;
        if (o.autoplay) bot.emplace(runtime);
        bool shotWritten = false, shotFailed = false;
        if (display.renderer) {
            runtime.OnRender = [&] {
                auto* r = display.renderer.get();
                r->SubmitSceneRenderers();
                Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
                Engine::Render::ParticleRenderer::SubmitAll(r->Queue(), view);
                r->SubmitDrawList(Engine::Ui::Canvas::BuildDrawLists());
                Engine::Vector2Int size = display.window->DrawableSize();
                r->Render(view, size.x, size.y);
                if (screenshot && Engine::Time::frameCount() == o.screenshotFrame) {
                    if (r->SaveScreenshot(o.screenshot))
                        shotWritten = true;
                    else
                        shotFailed = true;
                }
                display.window->SwapBuffers();
            };
        }
        runtime.Scenes().LoadScene(startScene, Engine::LoadSceneMode::Single);
        // The first scene is built at the end of the first frame.
        auto last = std::chrono::steady_clock::now();
        // Start-up time, in a window: until the first frame of a level is drawn. Headless runs leave
        // it out, their traces hold nothing that depends on the machine's speed.
        bool levelShown = headless;
        for (; limit < 0 || frames < limit; ++frames) {
            if (display.window) {
                display.events->Pump();
                if (display.events->QuitRequested()) break;
                if (display.events->IsMinimized() && !headless) {
                    // Paused: no game time passes and no sound plays until the window comes back.
                    Engine::Audio::AudioDevice::Current().SetPaused(true);
                    display.events->WaitWhileMinimized();
                    Engine::Audio::AudioDevice::Current().SetPaused(false);
                    last = std::chrono::steady_clock::now();
                    if (display.events->QuitRequested()) break;
                }
                display.renderer->BeginFrame();
            }
            float dt = static_cast<float>(o.dt);
            std::optional<float> recorded = replay ? script->NextFrameTime() : std::nullopt;
            if (recorded) {
                dt = *recorded;
                if (!headless) {
                    // A window replays at the recorded pace.
                    auto due = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<float>(dt));
                    if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
                    last = std::chrono::steady_clock::now();
                }
            } else if (!headless && !o.dtGiven) {
                // Without vsync (some drivers, virtual displays) frames would come back to back.
                // While the game boots only the loading screen shows: its frames are not held back,
                // so that the level comes up as soon as it is loaded (for a few seconds at most).
                const bool booting = !levelShown && o.scene.empty() && Engine::Time::unscaledTime() < 3.0;
                if (o.maxFps > 0 && !booting) {
                    auto soonest = last + std::chrono::microseconds(1000000 / o.maxFps);
                    if (std::chrono::steady_clock::now() < soonest) std::this_thread::sleep_until(soonest);
                }
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            // The clock takes no longer frame than this; the script and the recording see the same.
            dt = std::min(dt, Engine::Time::kMaxDelta);
            const double frameEnd = Engine::Time::unscaledTime() + dt;
            if (script) script->Feed(frameEnd);
            if (bot) bot->Feed();
            if (recorder) recorder->Frame(frameEnd, dt);
            runtime.Frame(dt);
            if (!levelShown) {
                if (const Engine::Scene* level = AnnouncedLevel(runtime)) {
                    levelShown = true;
                    double ms = StartupClock::SinceProcessStart();
                    Engine::Trace::Emit("first_level_frame",
                                        {{"scene", level->Name()},
                                         {"level", GameController::Instance()->LevelNumber.Value()},
                                         {"ms", std::round(ms * 10) / 10}});
                    char line[128];
                    std::snprintf(line, sizeof line,
                                  "first level frame drawn %.1f ms after the process started", ms);
                    Engine::Log::Info(line);
                }
            }
            Engine::Audio::AudioDevice::Current().Update(Engine::Time::unscaledDeltaTime());
            if (!runtime.Scenes().FatalError().empty()) {
                std::fprintf(stderr, "brimvale: %s\n", runtime.Scenes().FatalError().c_str());
                status = 1;
                break;
            }
            if (bot && o.levels) {
                if (bot->LevelsWon() >= *o.levels) {
                    ++frames;
                    break;
                }
                if (Engine::Time::unscaledTime() - bot->LastProgressTime() > BotStuckTime) {
                    std::fprintf(stderr, "brimvale: the bot won no level for %.0f s (%d of %ld won)\n",
                                 BotStuckTime, bot->LevelsWon(), *o.levels);
                    status = 1;
                    break;
                }
            }
            if (shotFailed) {
                std::fprintf(stderr, "brimvale: cannot write the screenshot '%s'\n", o.screenshot.c_str());
                status = 1;
                break;
            }
        }
        if (status == 0 && screenshot && !shotWritten) {
            std::fprintf(stderr,
                         "brimvale: the run ended after %ld frames, before --screenshot-frame %ld; no "
                         "screenshot '%s'\n",
                         frames, o.screenshotFrame, o.screenshot.c_str());
            status = 1;
        }
    }
    display.renderer.reset();
    display.events.reset();
    display.window.reset();
    if (recorder) {
        if (recorder->Close()) {
            Engine::Log::Info("input of " + std::to_string(recorder->FramesWritten()) +
                              " frames recorded to '" + recorder->Path() + "'");
        } else {
            std::fprintf(stderr, "brimvale: the input recording '%s' could not be written completely\n",
                         recorder->Path().c_str());
            if (status == 0) status = 1;
        }
    }
    bool traceOnStandardOutput = o.trace == "-";
    services.Close();
    if (headless && status == 0)
        std::fprintf(traceOnStandardOutput ? stderr : stdout,
                     "brimvale: headless run of %ld frames finished (%d errors, %d warnings logged)\n",
                     frames, Engine::Log::ErrorCount(), Engine::Log::WarningCount());
    return status;
}

}  // namespace Brimvale::App
