/*
 * Switches objects on and off, attaches components and queues objects for destruction. An activity
 * change is found by comparing the hierarchy state before and after a flag flips, and only a real
 * difference on a built object reaches Lifecycle, which runs the callbacks. Destroy frees nothing
 * here: it sets flags and hands the object or component to the manager of its scene.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

GameObject::GameObject(std::string name, Scene& scene)
    : _name(std::move(name)), _transform(*this), _scene(&scene) {}

GameObject::~GameObject() {
    // Components go first, while the object they point to still exists.
    _components.clear();
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (!t->gameObject()._activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Taken before the flip, because the comparison needs the old state. Under an inactive parent
    // both readings are false, so no callback runs.
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    OnHierarchyActivityMaybeChanged(was);
}

void GameObject::OnHierarchyActivityMaybeChanged(bool wasActive) {
    if (!_built) return;
    bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    if (now) {
        Lifecycle::ActivateTree(*this);
    } else {
        Lifecycle::DeactivateTree(*this);
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    // Components of an unbuilt object stay silent until Lifecycle::ActivateTree reaches them.
    if (_built) Lifecycle::AwakeAndEnable(*raw);
    return raw;
}

void DontDestroyOnLoad(GameObject& go) {
    Transform& root = go.transform().Root();
    GameObject& top = root.gameObject();
    SceneManager& manager = top.GetScene().Manager();
    if (&top.GetScene() == &manager.DontDestroyOnLoadScene()) return;
    manager.DontDestroyOnLoadScene().Adopt(top);
}

void Destroy(GameObject& go) {
    if (go._destroyRequested) return;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // The subtree is flagged at once, so GetComponent stops finding its components, but only
        // the top object is queued.
        g->_destroyRequested = true;
        for (auto& c : g->_components) c->_destroyRequested = true;
        for (Transform* child : g->transform().Children()) stack.push_back(&child->gameObject());
    }
    go.GetScene().Manager()._destroyObjects.emplace_back(&go);
}

void Destroy(Component& c) {
    if (c._destroyRequested) return;
    c._destroyRequested = true;
    c.gameObject().GetScene().Manager()._destroyComponents.emplace_back(&c);
}

}  // namespace Engine
