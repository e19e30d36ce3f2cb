// The loading screen: loads the main scene in the background, shows "LOADING {0}%", lets the main
// scene activate once it is fully loaded, then unloads the loading scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Ui {
class Text;
}

namespace Brimvale::UI {

class Loading : public Engine::Component {
public:
    /// Settings: "_progressText" (#object with a text label).
    void Read(Engine::SettingsReader& reader) override;
    void Start() override;

    Engine::Routine LoadScenes();
    void LoadScene(const std::string& scene, Engine::LoadSceneMode mode);
    void OnCompleted(Engine::AsyncOperation& operation);
    /// "LOADING {0}%" with progress x 100 rounded to the nearest integer (halves to even).
    void SetProgress(float progress);
    const std::string& ProgressText() const { return _shown; }

private:
    Engine::Ui::Text* _progressText = nullptr;
    std::vector<std::shared_ptr<Engine::AsyncOperation>> _loading;
    std::string _shown;
};

}  // namespace Brimvale::UI
