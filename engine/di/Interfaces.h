// Hooks a dependency container calls on the objects it holds or injects.
#pragma once

namespace Engine {
class Scene;
}

namespace Engine::Di {

class Container;

/// Receives its dependencies from a container (components of a scene, queued objects, bound singles).
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(Container& container) = 0;
};

/// Called once when the container that holds it has been built.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

/// Called every frame while the scene of its container is loaded.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

/// Called when the scene of its container is unloaded.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

/// A scene component that adds bindings to its scene's container before the scene's objects wake up.
class IInstaller {
public:
    virtual ~IInstaller() = default;
    virtual void InstallBindings(Container& container, Scene& scene) = 0;
};

}  // namespace Engine::Di
