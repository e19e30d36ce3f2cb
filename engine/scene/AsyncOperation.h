// Progress of an asynchronous scene load or unload.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class AsyncOperation {
public:
    /// In [0, 1]. A load whose activation is held stops at 0.9 until activation is allowed.
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    /// Empty, or what went wrong (the operation is then done and nothing was activated).
    const std::string& Error() const { return _error; }
    bool AllowSceneActivation = true;
    /// Called once when the operation completes (at once when it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> listener);
    const std::string& SceneName() const { return _sceneName; }

private:
    friend class SceneManager;
    void Complete();

    std::string _sceneName;
    float _progress = 0;
    bool _done = false;
    std::string _error;
    std::vector<std::function<void(AsyncOperation&)>> _listeners;
};

}  // namespace Engine
