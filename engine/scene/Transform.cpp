/*
 * Turns local position, rotation and scale into world placement by walking the parent chain, and
 * back again when a world value is set. Nothing in world space is stored, so moving an ancestor
 * needs no update here, but each world query costs a walk to the root. SetParent is the one step
 * that changes the tree: it measures the world placement, detaches, attaches and then recomputes
 * the local values.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine {

Vector3 Transform::LocalEulerAngles() const {
    return Math::ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(Vector3 d) {
    _localRotation = Math::Euler(d);
}

Matrix4 Transform::LocalMatrix() const {
    // Builds translate * rotate * scale, so a point is scaled first and moved last: with position
    // (1,0,0), scale 2 and no rotation, (1,0,0) becomes (3,0,0).
    Matrix4 m = glm::translate(Matrix4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

Matrix4 Transform::LocalToWorldMatrix() const {
    Matrix4 m = LocalMatrix();
    // Each ancestor multiplies from the left, because its matrix applies after those of the levels
    // below it.
    for (const Transform* p = _parent; p; p = p->_parent) m = p->LocalMatrix() * m;
    return m;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    if (!_parent) return _localPosition;
    return Vector3(_parent->LocalToWorldMatrix() * Vector4(_localPosition, 1.0f));
}

void Transform::SetPosition(Vector3 p) {
    if (!_parent) {
        _localPosition = p;
        return;
    }
    // The stored value is relative to the parent: under an unrotated parent at x = 10 with scale
    // 2, world x = 14 is stored as 2.
    _localPosition = Vector3(_parent->WorldToLocalMatrix() * Vector4(p, 1.0f));
}

Quaternion Transform::Rotation() const {
    Quaternion q = _localRotation;
    for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's part is removed from the left. Normalizing
    // keeps rounding errors from building up.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
}

Vector3 Transform::EulerAngles() const {
    return Math::ToEuler(Rotation());
}
void Transform::SetEulerAngles(Vector3 d) {
    SetRotation(Math::Euler(d));
}

Vector3 Transform::LossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::Forward() const {
    return Rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3(0, 1, 0);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : _children) {
        // Each path part matches direct children only. When siblings share a name, a failed search
        // below one moves on to the next, so "Panel/Button" is found even if only the second Panel
        // has a Button.
        if (c->gameObject().Name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as a child of itself; SetParent relies on this to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->_parent)
        if (p == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// Leaves the object in neither a parent's child list nor the scene's root list, so the caller has
// to attach it again.
void Transform::DetachFromParent() {
    if (_parent) {
        std::erase(_parent->_children, this);
        _parent = nullptr;
    } else {
        _owner->GetScene().RemoveRoot(*_owner);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Measured before detaching, since all three read the current parent chain.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = _owner->ActiveInHierarchy();

    DetachFromParent();
    Scene& target = parent ? parent->gameObject().GetScene() : _owner->GetScene();
    if (&target != &_owner->GetScene()) {
        // The scenes can differ only when there is a new parent, so the object must not remain
        // among the target's roots.
        target.Adopt(*_owner);
        target.RemoveRoot(*_owner);
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    } else {
        target.AddRoot(*_owner);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divides out the new parent's scale per axis: world 6 under a parent of 3 gives 2. An
        // axis where the parent is 0 gets 0 instead of a division by zero.
        Vector3 ps = parent ? parent->LossyScale() : Vector3(1);
        _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                              ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // Comes last, so that activity is compared with the new ancestors already in place.
    _owner->OnHierarchyActivityMaybeChanged(wasActive);
}

}  // namespace Engine
