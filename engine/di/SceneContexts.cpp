#include "engine/di/SceneContexts.h"

#include "engine/core/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Di {

SceneContexts::SceneContexts(SceneManager& scenes, std::string projectTemplate)
    : _scenes(scenes), _projectTemplate(std::move(projectTemplate)) {
    _subscriptions += scenes.OnSceneBuilt.Subscribe([this](Scene& s) { OnSceneBuilt(s); });
    _subscriptions += scenes.OnTemplateBuilt.Subscribe([this](GameObject& go) { OnTemplateBuilt(go); });
    _subscriptions += scenes.OnSceneUnloading.Subscribe([this](Scene& s) { OnSceneUnloading(s); });
}

SceneContexts::~SceneContexts() {
    for (auto& [scene, c] : _containers) c->Dispose();
    if (_project) _project->Dispose();
}

Container& SceneContexts::Project() {
    EnsureProject();
    return *_project;
}

void SceneContexts::EnsureProject() {
    if (_project) return;
    // Named with the file its bindings come from, so that a fault in them ("duplicate binding for
    // ... in ...") says where to look.
    _project = std::make_unique<Container>(
        nullptr, _projectTemplate.empty() ? std::string("project")
                                          : "project (file 'templates/" + _projectTemplate + ".json')");
    if (!_projectTemplate.empty()) {
        _projectBuilding = true;
        try {
            GameObject& root =
                _scenes.Instantiate(_projectTemplate, Vector3(0), Quaternion(1, 0, 0, 0), nullptr);
            DontDestroyOnLoad(root);
            for (IInstaller* installer : root.GetComponentsInChildren<IInstaller>(true))
                installer->InstallBindings(*_project, root.GetScene());
        } catch (...) {
            _projectBuilding = false;
            throw;
        }
        _projectBuilding = false;
    }
    _project->Build();
}

Container* SceneContexts::ForScene(const Scene& scene) {
    for (auto& [s, c] : _containers)
        if (s == &scene) return c.get();
    return nullptr;
}

void SceneContexts::OnSceneBuilt(Scene& scene) {
    try {
        EnsureProject();
        auto container = std::make_unique<Container>(
            _project.get(), "scene '" + scene.Name() + "' (file 'scenes/" + scene.Name() + ".json')");
        Container& c = *container;
        _containers.emplace_back(&scene, std::move(container));
        // Installers receive the parent's bindings before they add their own.
        std::vector<IInstaller*> installers;
        for (GameObject* root : scene.RootObjects())
            for (IInstaller* installer : root->GetComponentsInChildren<IInstaller>(true))
                installers.push_back(installer);
        for (IInstaller* installer : installers)
            if (auto* injectable = dynamic_cast<IInjectable*>(installer)) _project->Inject(*injectable);
        for (IInstaller* installer : installers) installer->InstallBindings(c, scene);
        for (GameObject* root : scene.RootObjects())
            for (IInjectable* injectable : root->GetComponentsInChildren<IInjectable>(true))
                if (!dynamic_cast<IInstaller*>(injectable)) c.QueueForInject(*injectable);
        c.Build();
    } catch (const std::exception& e) {
        // A scene whose objects cannot be wired (a malformed record or project template, a missing
        // binding) would play on half-built: it is a load error like a malformed scene file.
        _scenes.ReportFatalError(std::string("dependency injection failed for scene '") + scene.Name() +
                                 "': " + e.what());
    }
}

void SceneContexts::OnTemplateBuilt(GameObject& root) {
    if (_projectBuilding) return;  // the project's own objects take nothing from it
    try {
        Container* c = ForScene(root.GetScene());
        if (!c) c = &Project();
        for (IInjectable* injectable : root.GetComponentsInChildren<IInjectable>(true))
            c->Inject(*injectable);
    } catch (const std::exception& e) {
        Log::Error(std::string("dependency injection failed for '") + root.Name() + "': " + e.what(),
                   root.Name());
    }
}

void SceneContexts::OnSceneUnloading(Scene& scene) {
    for (auto it = _containers.begin(); it != _containers.end(); ++it) {
        if (it->first != &scene) continue;
        std::unique_ptr<Container> c = std::move(it->second);
        _containers.erase(it);
        c->Dispose();
        return;
    }
}

void SceneContexts::Tick() {
    // Tick a snapshot: a tick may unload a scene (and so drop its container) only at the end of the
    // frame, so the pointers stay valid here.
    // The snapshot reuses the last one's memory.
    std::vector<Container*> list;
    list.swap(_ticking);
    list.clear();
    for (auto& [scene, c] : _containers) list.push_back(c.get());
    for (Container* c : list) c->Tick();
    _ticking.swap(list);
}

}  // namespace Engine::Di
