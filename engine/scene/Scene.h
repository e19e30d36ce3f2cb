// A loaded scene: owns its game objects. Roots keep their authored order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Engine {

class SceneManager;

class Scene {
public:
    Scene(std::string name, SceneManager& manager);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    SceneManager& Manager() const { return *_manager; }

    /// A new active object at the origin (under `parent` when given). Its components get their
    /// callbacks as they are added.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Root objects in order (objects awaiting destruction included until the end of the frame).
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return _objects.size(); }
    /// Every object, roots and descendants, depth-first in hierarchy order.
    std::vector<GameObject*> AllObjects() const;
    /// The same, appended to `out`; `stack` is working storage (both keep their capacity).
    void CollectObjects(std::vector<GameObject*>& out, std::vector<GameObject*>& stack) const;
    /// First object with that name (depth-first), or a path "Root/Child"; null when absent.
    GameObject* Find(std::string_view nameOrPath) const;

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : _roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : _roots)
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class SceneBuilder;
    friend class Lifecycle;
    friend void DontDestroyOnLoad(GameObject&);

    GameObject& CreateUnbuilt(std::string name, Transform* parent);
    /// Moves `go` and its subtree into this scene (ownership and root list).
    void Adopt(GameObject& go);
    std::unique_ptr<GameObject> Release(GameObject& go);
    void AddRoot(GameObject& go);
    void RemoveRoot(GameObject& go);

    std::string _name;
    SceneManager* _manager;
    std::vector<std::unique_ptr<GameObject>> _objects;  // every object of the scene, unordered
    std::vector<GameObject*> _roots;
};

}  // namespace Engine
