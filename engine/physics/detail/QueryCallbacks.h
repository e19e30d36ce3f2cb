// The Bullet callbacks behind PhysicsWorld's ray and box queries: they keep to a layer mask, skip
// triggers unless asked, and name the collider hit (a compound's child included). Internal to the
// physics module.
#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/detail/PhysicsProxy.h"

namespace Engine::Physics {

inline bool Queryable(const btBroadphaseProxy* proxy, LayerMask mask, bool hitTriggers) {
    const PhysicsProxy* p = PhysicsProxy::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return p && p->solid && (hitTriggers || !p->trigger) && ((mask >> p->layer) & 1u);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask m, bool triggers)
        : ClosestRayResultCallback(from, to), mask(m), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Queryable(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports only hits nearer than the last, so the last child seen is the nearest.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask mask;
    bool hitTriggers;
    int childIndex = -1;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& q, LayerMask m, bool triggers)
        : query(&q), mask(m), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Queryable(proxy, mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const bool queryFirst = w0->getCollisionObject() == query;
        const PhysicsProxy* other = PhysicsProxy::Of((queryFirst ? w1 : w0)->getCollisionObject());
        Collider* c = other ? other->ColliderAt(queryFirst ? index1 : index0) : nullptr;
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    const btCollisionObject* query;
    LayerMask mask;
    bool hitTriggers;
    std::vector<Collider*> found;
};

}  // namespace Engine::Physics
