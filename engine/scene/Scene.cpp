/*
 * Owns a scene's objects and answers lookups over their hierarchy. Ownership is a flat list in
 * _objects, while the tree consists of plain pointers: _roots for the top level and the
 * transforms' parent and child links below it. An object without a parent belongs in _roots, and
 * code that moves one has to keep both sides in step. Listing and searching follow the hierarchy,
 * so the order of _objects does not affect their results.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

Scene::Scene(std::string name, SceneManager& manager) : _name(std::move(name)), _manager(&manager) {}

Scene::~Scene() {
    // Children before parents is not needed: ownership is flat, links are plain pointers.
    _roots.clear();
    _objects.clear();
}

// Links the object into the tree but leaves _built false, which holds back activation callbacks
// until the caller sets it.
GameObject& Scene::CreateUnbuilt(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name), *this);
    GameObject& ref = *go;
    _objects.push_back(std::move(go));
    if (parent) {
        ref._transform._parent = parent;
        parent->_children.push_back(&ref._transform);
    } else {
        _roots.push_back(&ref);
    }
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    // A parent decides the scene, so that parent and child never start out in different ones.
    Scene& target = parent ? parent->gameObject().GetScene() : *this;
    GameObject& go = target.CreateUnbuilt(std::move(name), parent);
    go._built = true;
    Lifecycle::ActivateTree(go);
    return go;
}

std::vector<GameObject*> Scene::RootObjects() const {
    return _roots;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out, stack;
    out.reserve(_objects.size());
    CollectObjects(out, stack);
    return out;
}

// Preorder walk with an explicit stack. Roots and children are pushed in reverse so the first
// comes off first: roots A and B, with A holding a1 and a2, give A, a1, a2, B. The stack is reset
// here, but results are appended to whatever `out` already holds.
void Scene::CollectObjects(std::vector<GameObject*>& out, std::vector<GameObject*>& stack) const {
    stack.assign(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        out.push_back(go);
        const auto& children = go->transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

namespace {
// The first object of that name in the tree under `go` (itself included), depth-first in hierarchy
// order as AllObjects lists them, without making the list.
GameObject* FindInTree(GameObject& go, std::string_view name) {
    if (go.Name() == name) return &go;
    for (Transform* child : go.transform().Children())
        if (GameObject* found = FindInTree(child->gameObject(), name)) return found;
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "A/B/C" the head "A" has to match a root and "B/C" is looked up below it. Root names
        // may repeat, so a root without the rest of the path does not end the search.
        std::string_view head = nameOrPath.substr(0, slash);
        for (GameObject* root : _roots) {
            if (root->Name() != head) continue;
            if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* root : _roots)
        if (GameObject* go = FindInTree(*root, nameOrPath)) return go;
    return nullptr;
}

void Scene::AddRoot(GameObject& go) {
    _roots.push_back(&go);
}
void Scene::RemoveRoot(GameObject& go) {
    std::erase(_roots, &go);
}

// Gives up ownership only: _roots and the transform links stay as they are, and the caller has to
// fix them. Returns null when this scene does not own the object.
std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == &go; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::Adopt(GameObject& go) {
    Scene& from = go.GetScene();
    // An object already in this scene keeps its parent and is not turned into a root.
    if (&from == this) return;
    // Detach the root of the moved tree from its old place, then move every object's ownership.
    if (!go._transform._parent) from.RemoveRoot(go);
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (auto owned = from.Release(*g)) _objects.push_back(std::move(owned));
        g->_scene = this;
        for (Transform* c : g->_transform.Children()) stack.push_back(&c->gameObject());
    }
    // Done after the loop for the top object alone; links inside the moved tree stay intact. The
    // old parent stays behind, so both directions of that link must go before the object becomes a
    // root here.
    if (go._transform._parent) {
        std::erase(go._transform._parent->_children, &go._transform);
        go._transform._parent = nullptr;
    }
    _roots.push_back(&go);
}

}  // namespace Engine
