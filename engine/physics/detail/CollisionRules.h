// Which pairs of objects the scene's world tests against each other, and what a contact between
// two colliders is made of. Internal to the physics module.
//
// A pair is tested when the layer matrix lets its layers collide, the two do not move with the
// same rigid body, and then: with a trigger on either side, when either side moves with a rigid
// body (static triggers notice only bodies); without, when either side is dynamic (kinematic and
// static colliders do not push each other).
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/detail/PhysicsProxy.h"

struct btCollisionObjectWrapper;
class btManifoldPoint;

namespace Engine::Physics {

bool ShouldCollide(const PhysicsProxy& a, const PhysicsProxy& b, const PhysicsSettings& settings);

class CollisionFilter final : public btOverlapFilterCallback {
public:
    explicit CollisionFilter(const PhysicsSettings& settings) : _settings(&settings) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const PhysicsSettings* _settings;
};

/// Makes the contact use the average friction and bounciness of the two colliders' materials.
/// Installed as Bullet's contact-added callback; runs for objects flagged for custom materials.
bool CombineContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0,
                             int index0, const btCollisionObjectWrapper* wrap1, int part1, int index1);

}  // namespace Engine::Physics
