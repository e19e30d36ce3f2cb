// A registered rigid body's Bullet side: the body and the compound shape built from the solid
// colliders under it. The body's Bullet frame is its centre of mass, `principal` away from the
// object's own frame. Internal to the physics module.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/PhysicsProxy.h"

namespace Engine::Physics {

class PhysicsWorld;

struct BodyState {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> childShapes;
    /// The collider of each compound child, in child order (the proxy's `children`).
    std::vector<Collider*> children;
    /// Gathered by the topology pass; becomes `children` when it differs.
    std::vector<Collider*> gathered;
    std::vector<ChildPlacement> placements;
    btTransform principal = btTransform::getIdentity();
    /// Principal moments of inertia for a mass of 1.
    Vector3 unitInertia{1};
    /// Smallest half size over the children, for the continuous collision sweep.
    float smallestHalfExtent = 0.5f;
    PhysicsProxy proxy;
    /// The object's world pose that the body matches (written back or pushed last).
    Vector3 syncedPosition{0};
    Quaternion syncedRotation{1, 0, 0, 0};
    bool rebuild = true;
    bool wasActive = true;
};

}  // namespace Engine::Physics
