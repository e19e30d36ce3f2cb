#include "app/GameLoop.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PreferenceStore.h"

namespace Brimvale::App {

namespace {

struct Summary {
    int errors = 0;
    int warnings = 0;
};

long FrameLimit(const Engine::LaunchOptions& o) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long>(*o.seconds / o.dt + 0.5);
    return -1;
}

}  // namespace

int Run(const Engine::LaunchOptions& o, const char* argv0) {
    Engine::Assets::SetRoot(o.assets.empty() ? Engine::Assets::FindDefaultRoot(argv0) : std::filesystem::path(o.assets));
    if (!Engine::Assets::Exists("scenes/Loading.json"))
        throw std::runtime_error("no game data in '" + Engine::Assets::Root().string() +
                                 "' (expected scenes/Loading.json); use --assets DIR");
    if (!o.trace.empty()) Engine::Trace::Open(o.trace);
    Engine::Random::Seed(o.seed);
    Engine::Time::Reset();
    Engine::Services::PreferenceStore::Open(o.prefs.empty() ? Engine::Services::PreferenceStore::DefaultPath()
                                                            : std::filesystem::path(o.prefs));
    std::optional<Engine::ScriptedInput> script;
    if (!o.input.empty()) script = Engine::ScriptedInput::FromFile(o.input);

    bool headless = o.headless;
    long limit = FrameLimit(o);
    if (headless && limit < 0) limit = static_cast<long>(10.0 / o.dt + 0.5);  // a short autoplay run

    Engine::Audio::AudioDevice::Install(
        Engine::Audio::AudioDevice::Open(headless ? Engine::Audio::AudioBackend::Null : Engine::Audio::AudioBackend::Sdl));
    int status = 0;
    {
        Engine::Runtime runtime;
        runtime.Scenes().LoadScene("Loading", Engine::LoadSceneMode::Single);
        // The loading scene is built at the end of the first frame.
        auto last = std::chrono::steady_clock::now();
        for (long frame = 0; limit < 0 || frame < limit; ++frame) {
            float dt = static_cast<float>(o.dt);
            if (!headless) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            if (script) script->Feed(Engine::Time::unscaledTime() + dt);
            runtime.Frame(dt);
            Engine::Audio::AudioDevice::Current().Update(Engine::Time::unscaledDeltaTime());
            if (!runtime.Scenes().FatalError().empty()) {
                std::fprintf(stderr, "brimvale: %s\n", runtime.Scenes().FatalError().c_str());
                status = 1;
                break;
            }
        }
    }
    Engine::Audio::AudioDevice::Install(nullptr);
    Engine::Services::PreferenceStore::Close();
    Engine::Trace::Close();
    if (headless && status == 0)
        std::printf("brimvale: headless run of %ld frames finished (%d errors, %d warnings logged)\n", limit,
                    Engine::Log::ErrorCount(), Engine::Log::WarningCount());
    return status;
}

}  // namespace Brimvale::App
