/*
 * Runs the loading screen as a routine: start the load with activation held back, refresh the
 * label once a frame, then allow activation. Each finished operation removes itself from the
 * shared list, and the one that empties it unloads the loading scene.
 */
#include "game/flow/Loading.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/routine/Routines.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Text.h"
#include "game/flow/EScene.h"

namespace Brimvale::UI {

void Loading::Read(Engine::SettingsReader& r) {
    r.Optional("_progressText", _progressText);
}

void Loading::Start() {
    Engine::Routines::Start(*this, LoadScenes(), "Loading.LoadScenes");
}

Engine::Routine Loading::LoadScenes() {
    SetProgress(0);
    co_await Engine::WaitFrame{};
    LoadScene(ToString(EScene::Main), Engine::LoadSceneMode::Additive);
    for (;;) {
        bool below =
            std::any_of(_loading.begin(), _loading.end(), [](auto& op) { return op->Progress() < 0.9f; });
        // Leaving here also covers an empty list, which would otherwise divide by zero below.
        if (!below) break;
        float sum = 0;
        for (auto& op : _loading) sum += op->Progress();
        // With activation held back, 0.9 counts as fully loaded, so the average is rescaled: 0.45
        // shows as 50%.
        SetProgress(sum / static_cast<float>(_loading.size()) / 0.9f);
        co_await Engine::WaitFrame{};
    }
    SetProgress(1);
    for (auto& op : _loading) op->AllowSceneActivation = true;
}

void Loading::LoadScene(const std::string& scene, Engine::LoadSceneMode mode) {
    auto op = Engine::SceneManager::Instance().LoadSceneAsync(scene, mode);
    op->AllowSceneActivation = false;
    _loading.push_back(op);
    // The callback may outlive this component, so it holds a weak reference and does nothing once
    // the component is gone.
    Engine::WeakRef<Loading> self(this);
    op->OnCompleted([self](Engine::AsyncOperation& done) {
        if (Loading* l = self.Get()) l->OnCompleted(done);
    });
}

void Loading::OnCompleted(Engine::AsyncOperation& operation) {
    std::erase_if(_loading, [&](auto& op) { return op.get() == &operation; });
    if (!_loading.empty()) return;
    Engine::SceneManager::Instance().UnloadSceneAsync(ToString(EScene::Loading));
}

void Loading::SetProgress(float progress) {
    _shown = Engine::Format("LOADING {0}%", Engine::Math::RoundToInt(progress * 100.0f));
    if (_progressText) _progressText->SetText(_shown);
}

}  // namespace Brimvale::UI
