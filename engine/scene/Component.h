// A behaviour attached to a game object. Override the lifecycle callbacks you need; the engine calls
// them in the frame order (Awake on first activation, OnEnable/OnDisable with activation, Start
// before the first Update, FixedUpdate per physics step, LateUpdate after all updates, OnDestroy).
// An exception escaping a callback is logged with the object and component names and the frame goes on.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class SettingsReader;
namespace Physics {
class Collider;
}

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    bool Enabled() const { return _enabled; }
    /// Enabling or disabling calls OnEnable / OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    /// The registered type name ("Brimvale::Level::PlatformView"), or the C++ type name when unregistered.
    std::string TypeName() const;

    /// Reads the component's settings from scene data. References to other objects resolve here.
    virtual void Read(SettingsReader& reader) { (void)reader; }
    /// Once the scene or template that holds the component has been read (every component's
    /// settings), before any Awake and whether or not its object is active. A component readies
    /// here what its first activation would otherwise build, so an object that starts inactive and
    /// is switched on in play does not build it then. Not called for components added in code.
    virtual void OnLoaded() {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Once per contact start between a trigger and another collider, on both objects' components.
    virtual void OnTriggerEnter(Physics::Collider& other) { (void)other; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class SceneBuilder;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;  // OnEnable has run without a matching OnDisable
    bool _destroyRequested = false;
};

}  // namespace Engine
