// A named object in a scene: a transform, an active flag, a layer and a list of components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
public:
    GameObject(std::string name, Scene& scene);
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Activation runs Awake (the first time) and OnEnable; deactivation runs OnDisable, for this
    /// object and the descendants whose activity changes.
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    Scene& GetScene() const { return *_scene; }
    /// Destroy() was called; the object goes away at the end of the frame.
    bool IsDestroying() const { return _destroyRequested; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    /// Attaches the component; on an object active in the hierarchy its Awake and OnEnable run now.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyRequested) return t;
        return nullptr;
    }
    /// Calls f(T*) for each component of type T, as GetComponents lists them, without a list.
    template <typename T, typename F>
    void ForEachComponent(F&& f) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyRequested) f(t);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyRequested) out.push_back(t);
        return out;
    }
    /// Depth-first over this object and its descendants; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponentInChildren<T>(includeInactive, [&](T* t) { out.push_back(t); });
        return out;
    }
    /// Calls f(T*) for each component that GetComponentsInChildren lists, in its order, without a list.
    template <typename T, typename F>
    void ForEachComponentInChildren(bool includeInactive, F&& f) const {
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            go.ForEachComponent<T>(f);
            return true;
        });
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class Component;
    friend class Transform;
    friend void Destroy(GameObject&);
    friend class SceneBuilder;

    template <typename F>
    void VisitSubtree(bool includeInactive, F&& f) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        VisitSubtreeImpl(includeInactive, f);
    }
    template <typename F>
    bool VisitSubtreeImpl(bool includeInactive, F& f) const {
        if (!f(*this)) return false;
        for (Transform* child : _transform.Children()) {
            const GameObject& go = child->gameObject();
            if (!includeInactive && !go._activeSelf) continue;
            if (!go.VisitSubtreeImpl(includeInactive, f)) return false;
        }
        return true;
    }

    /// Runs the activation or deactivation callbacks when ActiveInHierarchy() differs from `wasActive`.
    void OnHierarchyActivityMaybeChanged(bool wasActive);

    std::string _name;
    Transform _transform;
    Scene* _scene;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyRequested = false;
    bool _built = false;  // false while a scene or template is being assembled: no callbacks yet
};

/// Marks the object's whole tree to survive single-mode scene loads.
void DontDestroyOnLoad(GameObject& go);
/// Deferred destruction at the end of the frame (children included). Safe to call twice.
void Destroy(GameObject& go);
void Destroy(Component& c);

}  // namespace Engine
