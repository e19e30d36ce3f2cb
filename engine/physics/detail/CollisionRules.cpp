/*
 * Filters object pairs before Bullet makes contacts for them, then sets the friction and
 * bounciness of the contact points that arise. Both steps reach the engine's data through
 * PhysicsProxy::Of, so an object without the marker is refused by the filter and keeps its own
 * contact values.
 */
#include "engine/physics/detail/CollisionRules.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include "engine/physics/Collider.h"

namespace Engine::Physics {

bool ShouldCollide(const PhysicsProxy& a, const PhysicsProxy& b, const PhysicsSettings& settings) {
    if (!a.solid || !b.solid) return false;
    if (a.attached && a.attached == b.attached) return false;
    // Only a's row of the matrix is read, so the answer is independent of argument order only
    // while the masks are symmetric. With mask 0b101 and b on layer 1, the shift gives 0b10, whose
    // low bit is 0: no collision.
    if (!((settings.CollisionMask(a.layer) >> b.layer) & 1u)) return false;
    if (a.trigger || b.trigger) return a.attached || b.attached;
    return a.dynamic || b.dynamic;
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const PhysicsProxy* a = PhysicsProxy::Of(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const PhysicsProxy* b = PhysicsProxy::Of(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && ShouldCollide(*a, *b, *_settings);
}

bool CombineContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) {
    const PhysicsProxy* a = PhysicsProxy::Of(wrap0->getCollisionObject());
    const PhysicsProxy* b = PhysicsProxy::Of(wrap1->getCollisionObject());
    if (!a || !b) return false;
    const Collider* ca = a->ColliderAt(index0);
    const Collider* cb = b->ColliderAt(index1);
    if (!ca || !cb) return false;
    PhysicsMaterial m = PhysicsMaterial::Combine(ca->Material(), cb->Material());
    point.m_combinedFriction = m.friction;
    point.m_combinedRestitution = m.bounciness;
    return true;
}

}  // namespace Engine::Physics
