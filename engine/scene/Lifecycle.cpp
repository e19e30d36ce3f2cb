/*
 * Decides which component callbacks run and in what order. A component passes through Awake once,
 * then OnEnable and OnDisable in pairs, and OnDestroy only if it was awoken; flags on the
 * component record how far it has come. The tree functions handle an object's own components
 * before its children.
 */
#include "engine/scene/Lifecycle.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

void Lifecycle::Report(Component& c, const char* callback, const char* what) {
    std::string object = c.gameObject().Name();
    std::string component = c.TypeName();
    Log::Error(std::string(what) + " (in " + callback + " of " + component + " on '" + object + "')", object,
               component);
}

void Lifecycle::AwakeAndEnable(Component& c) {
    GameObject& go = c.gameObject();
    if (!go._built || c._destroyRequested || !go.ActiveInHierarchy()) return;
    if (!c._awoken) {
        // Set before the callback, so a callback that leads back here cannot run Awake twice.
        c._awoken = true;
        Invoke(c, "Awake", [&] { c.Awake(); });
    }
    // Enable checks everything again, since Awake may have disabled the component, switched off
    // the object or requested destruction.
    Enable(c);
}

void Lifecycle::Enable(Component& c) {
    GameObject& go = c.gameObject();
    if (c._onEnableCalled || !c._enabled || !c._awoken || c._destroyRequested || !go.ActiveInHierarchy())
        return;
    c._onEnableCalled = true;
    if (!c._started) go.GetScene().Manager().QueueStart(c);
    Invoke(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    if (!c._onEnableCalled) return;
    c._onEnableCalled = false;
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::ActivateTree(GameObject& go) {
    if (!go._built || !go.ActiveInHierarchy()) return;
    // Indexed, with the size read on every pass, because a callback may add components and
    // reallocate the vector.
    for (size_t i = 0; i < go._components.size(); ++i) {
        if (!go.ActiveInHierarchy()) return;  // a callback switched the object off
        AwakeAndEnable(*go._components[i]);
    }
    // Iterates over a copy, as callbacks may change the child list; a child moved elsewhere
    // meanwhile is skipped below.
    std::vector<Transform*> children = go._transform.Children();
    for (Transform* child : children) {
        if (child->Parent() != &go._transform) continue;
        ActivateTree(child->gameObject());
    }
}

void Lifecycle::DeactivateTree(GameObject& go) {
    for (size_t i = 0; i < go._components.size(); ++i) Disable(*go._components[i]);
    std::vector<Transform*> children = go._transform.Children();
    for (Transform* child : children) DeactivateTree(child->gameObject());
}

void Lifecycle::TearDown(Component& c) {
    Disable(c);
    if (c._awoken) {
        c._awoken = false;
        Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void Lifecycle::TearDownTree(GameObject& go) {
    // The whole tree gets OnDisable before the first OnDestroy. The Disable inside TearDown then
    // does nothing for components already disabled.
    DeactivateTree(go);
    for (size_t i = 0; i < go._components.size(); ++i) TearDown(*go._components[i]);
    std::vector<Transform*> children = go._transform.Children();
    for (Transform* child : children) TearDownTree(child->gameObject());
}

}  // namespace Engine
