// A registered collider's Bullet side: either a standalone collision object (a static collider
// or a trigger) or a child of its rigid body's compound shape. Internal to the physics module.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/detail/PhysicsProxy.h"

namespace Engine::Physics {

class PhysicsWorld;

struct ColliderState {
    PhysicsWorld* world = nullptr;
    /// The body whose compound holds this collider (a solid collider under a rigid body), or null.
    Rigidbody* owner = nullptr;
    /// The standalone object and its shape; empty while the collider is part of a compound.
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    PhysicsProxy proxy;
    /// World placement and half size of the standalone object as last given to Bullet.
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 halfExtents{-1};
    /// Where the collider is in the world's list, and in its owner's children (kNone: in none).
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t index = kNone;
    size_t childIndex = kNone;
};

}  // namespace Engine::Physics
