// Gives every loaded scene a dependency container whose parent is the project container.
// When a scene is built (before any Awake): its installers add bindings, the container is built,
// and every injectable component of the scene (inactive ones too) is injected. Templates
// instantiated later are injected from the container of the scene they land in. A scene's container
// is ticked every frame and disposed when the scene unloads.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/di/Container.h"
#include "engine/rx/Subscription.h"

namespace Engine {
class SceneManager;
class Scene;
class GameObject;
}  // namespace Engine

namespace Engine::Di {

class SceneContexts {
public:
    /// `projectTemplate`: the template whose installers fill the project container (instantiated once,
    /// into the survivors' scene, before the first scene's container); empty for none.
    SceneContexts(SceneManager& scenes, std::string projectTemplate);
    ~SceneContexts();

    Container& Project();
    /// The container of a loaded scene, or null.
    Container* ForScene(const Scene& scene);
    /// Calls Tick on the tickables of every scene container.
    void Tick();

private:
    void EnsureProject();
    void OnSceneBuilt(Scene& scene);
    void OnTemplateBuilt(GameObject& root);
    void OnSceneUnloading(Scene& scene);

    SceneManager& _scenes;
    std::string _projectTemplate;
    std::unique_ptr<Container> _project;
    bool _projectBuilding = false;
    std::vector<std::pair<const Scene*, std::unique_ptr<Container>>> _containers;  // load order
    std::vector<Container*> _ticking;  // Tick's snapshot, kept for its memory
    SubscriptionBag _subscriptions;
};

}  // namespace Engine::Di
