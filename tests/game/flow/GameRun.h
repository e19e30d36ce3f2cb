// Runs the real main scene and level scenes from assets for a few frames, with a save file of the
// test's own and the trace captured in memory.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PreferenceStore.h"
#include "game/core/configs/ConfigStore.h"
#include "support/TempDir.h"

namespace TestSupport {

class GameRun {
public:
    // Capture and the store come before the runtime, so the first scene already loads with its
    // events recorded and this run's own store open. Events of that load reach _events with the
    // first call of Frames.
    explicit GameRun(const std::string& firstScene = "Main") {
        Engine::Trace::Capture(true);
        Engine::Services::PreferenceStore::Open(PrefsPath());
        _runtime = std::make_unique<Engine::Runtime>();
        _runtime->Scenes().LoadScene(firstScene, Engine::LoadSceneMode::Single);
    }
    ~GameRun() {
        // The runtime goes first, so its scenes are torn down while the store is still open and
        // events are still captured.
        _runtime.reset();
        Engine::Services::PreferenceStore::Close();
        Engine::Trace::Capture(false);
        Brimvale::Configs::ConfigStore::Clear();
    }
    std::filesystem::path PrefsPath() const { return _dir.Path() / "prefs.json"; }
    static void Save(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // when Save returns and a store may be opened on it at once.
        std::ofstream(file) << text;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            _runtime->Frame(dt);
            for (auto& e : Engine::Trace::TakeCaptured()) _events.push_back(std::move(e));
        }
    }
    void PressKey(const std::string& key) {
        Engine::Input::FeedKey(key, true);
        Frames(1);
        // Fed after the frame, so the key is down for one whole frame and the release waits for
        // the next call of Frames.
        Engine::Input::FeedKey(key, false);
    }
    /// Events with that name, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : _events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    const std::vector<nlohmann::json>& AllEvents() const { return _events; }
    Engine::Runtime& Runtime() { return *_runtime; }

private:
    TempDir _dir;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::vector<nlohmann::json> _events;
};

}  // namespace TestSupport
