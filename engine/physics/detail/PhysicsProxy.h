// What a Bullet collision object of the scene's world stands for; its user pointer points here.
// The broadphase filter, the contact material callback, trigger tracking and queries read it.
// Internal to the physics module.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <vector>

namespace Engine::Physics {

class Collider;
class Rigidbody;

struct PhysicsProxy {
    /// Set as the objects' second user index, so that objects of other Bullet worlds in the same
    /// process (whose user pointers mean something else) are never read as ours.
    static constexpr int kMarker = 0x5C3E;

    /// A standalone object (a static collider or a trigger): its collider. Null for a body.
    Collider* collider = nullptr;
    /// A body's compound: the collider of each child shape, by child index. Null otherwise.
    const std::vector<Collider*>* children = nullptr;
    /// The rigid body the object moves with; null for a static collider.
    Rigidbody* attached = nullptr;
    int layer = 0;
    bool trigger = false;
    /// Moved by the simulation (a body that is not kinematic).
    bool dynamic = false;
    /// Has a shape; a body without colliders touches nothing.
    bool solid = true;

    /// The collider behind a contact or query hit; `childIndex` is the compound child (or -1).
    Collider* ColliderAt(int childIndex) const {
        if (collider) return collider;
        if (!children || children->empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(children->size())) return (*children)[0];
        return (*children)[static_cast<size_t>(childIndex)];
    }

    void Attach(btCollisionObject& object) {
        object.setUserPointer(this);
        object.setUserIndex2(kMarker);
    }
    static PhysicsProxy* Of(const btCollisionObject* object) {
        if (!object || object->getUserIndex2() != kMarker) return nullptr;
        return static_cast<PhysicsProxy*>(object->getUserPointer());
    }
};

}  // namespace Engine::Physics
