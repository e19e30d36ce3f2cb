/*
 * Drives component callbacks over object trees, using flags on each component to pair and order
 * them. Activation goes through ActivateTree, AwakeAndEnable and Enable, and removal through
 * TearDownTree, Disable and TearDown. The flags change before the callback runs, so a nested or
 * repeated call finds the work done, and a callback that throws is not retried.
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
        c._awoken = true;
        Invoke(c, "Awake", [&] { c.Awake(); });
    }
    // Enable checks every condition again, because Awake may have disabled or destroyed the
    // component or switched its object off.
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

template <typename Walk>
void Lifecycle::ForEachChild(GameObject& go, Walk&& walk) {
    // The children go on the manager's walk stack, not into a list of their own: a nested walk
    // pushes above them and takes its own off again before this one goes on.
    std::vector<Transform*>& stack = go.GetScene().Manager()._walkChildren;
    const std::vector<Transform*>& children = go._transform.Children();
    const size_t begin = stack.size();
    stack.insert(stack.end(), children.begin(), children.end());
    const size_t end = stack.size();
    for (size_t i = begin; i < end; ++i) walk(*stack[i]);
    stack.resize(begin);
}

void Lifecycle::ActivateTree(GameObject& go) {
    if (!go._built || !go.ActiveInHierarchy()) return;
    // By index with the size read each time, since a callback may add components and move the
    // vector's storage.
    for (size_t i = 0; i < go._components.size(); ++i) {
        if (!go.ActiveInHierarchy()) return;  // a callback switched the object off
        AwakeAndEnable(*go._components[i]);
    }
    ForEachChild(go, [&](Transform& child) {
        // The walk covers the children present at its start; one that a callback has moved
        // elsewhere is skipped here.
        if (child.Parent() == &go._transform) ActivateTree(child.gameObject());
    });
}

void Lifecycle::DeactivateTree(GameObject& go) {
    // No activity check is needed: Disable ignores components without an outstanding OnEnable.
    for (size_t i = 0; i < go._components.size(); ++i) Disable(*go._components[i]);
    ForEachChild(go, [](Transform& child) { DeactivateTree(child.gameObject()); });
}

void Lifecycle::TearDown(Component& c) {
    Disable(c);
    // A component that never awoke gets no OnDestroy.
    if (c._awoken) {
        c._awoken = false;
        Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void Lifecycle::TearDownTree(GameObject& go) {
    // Disables the whole tree before the first OnDestroy: for parent P and child C the order is P
    // and C OnDisable, then P and C OnDestroy. The repeat in each recursive call finds nothing
    // left to disable.
    DeactivateTree(go);
    for (size_t i = 0; i < go._components.size(); ++i) TearDown(*go._components[i]);
    ForEachChild(go, [](Transform& child) { TearDownTree(child.gameObject()); });
}

}  // namespace Engine
