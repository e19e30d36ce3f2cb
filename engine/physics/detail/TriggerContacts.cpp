/*
 * Turns the contact manifolds of a physics step into one-time trigger callbacks. Collect builds a
 * sorted list of overlapping pairs and compares it with the list of the step before;
 * DeliverStarted then calls the components on both sides. Finding and calling are separate, so
 * callbacks run outside the walk over Bullet's manifolds. Colliders and components waiting for a
 * call are held by WeakRef, since an earlier callback may have destroyed them.
 */
#include "engine/physics/detail/TriggerContacts.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsProxy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine::Physics {

TriggerContacts::TriggerContacts() {
    constexpr size_t kPairs = 64, kComponents = 32;
    _previous.reserve(kPairs);
    _current.reserve(kPairs);
    _started.reserve(kPairs);
    _delivering.reserve(kPairs);
    _snapshots.reserve(kComponents);
}

void TriggerContacts::Collect(btDispatcher& dispatcher) {
    _current.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsProxy* a = PhysicsProxy::Of(m->getBody0());
        const PhysicsProxy* b = PhysicsProxy::Of(m->getBody1());
        if (!a || !b || !(a->trigger || b->trigger)) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0) continue;  // near, not overlapping
            Collider* ca = a->ColliderAt(p.m_index0);
            Collider* cb = b->ColliderAt(p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // Puts the trigger first. When both sides are triggers the manifold's order stays.
            if (!a->trigger) std::swap(ca, cb);
            // Ordering the ids makes the key independent of which body Bullet lists first: 9 and 4
            // give lo 4, hi 9 either way round.
            uint64_t ia = ca->InstanceId(), ib = cb->InstanceId();
            _current.push_back({std::min(ia, ib), std::max(ia, ib), ca, cb});
        }
    }
    // One pair can have several contact points, and unique drops only neighbouring duplicates, so
    // the sort must come first. The binary search of the next step relies on the same order.
    std::sort(_current.begin(), _current.end());
    _current.erase(std::unique(_current.begin(), _current.end()), _current.end());

    _started.clear();
    // With (1,5) before and (1,5), (2,5) now, only (2,5) is a start.
    for (const Pair& p : _current)
        if (!std::binary_search(_previous.begin(), _previous.end(), p))
            _started.push_back({p.first, p.second});
    // The kept pairs are compared by id alone from here on; their raw collider pointers may dangle
    // and must not be followed.
    _previous.swap(_current);
}

void TriggerContacts::DeliverStarted() {
    // Both lists keep their memory: this one is handed back to Collect emptied.
    _delivering.clear();
    _delivering.swap(_started);
    for (const Started& s : _delivering) {
        // Each side is looked up again, because the first delivery may destroy either collider.
        if (Collider* a = s.first.Get(); a && s.second) Deliver(*a, *s.second.Get());
        if (Collider* b = s.second.Get(); b && s.first) Deliver(*b, *s.first.Get());
    }
    _delivering.clear();
}

void TriggerContacts::Deliver(Collider& receiver, Collider& other) {
    WeakRef<GameObject> own(&receiver.gameObject());
    Rigidbody* body = receiver.attachedRigidbody();
    // Stays null when the body sits on the receiver's own object, so that object's components are
    // not called twice.
    WeakRef<GameObject> bodyObject(body && &body->gameObject() != own.Get() ? &body->gameObject() : nullptr);
    WeakRef<Collider> otherRef(&other);
    if (GameObject* go = own.Get(); go && otherRef) DeliverTo(*go, other);
    if (GameObject* go = bodyObject.Get(); go && otherRef) DeliverTo(*go, other);
}

void TriggerContacts::DeliverTo(GameObject& go, Collider& other) {
    // The callbacks may add or remove components and colliders: walk a snapshot.
    // The callbacks may add or remove components and colliders: walk a snapshot (by index, as a
    // delivery caused by a callback adds its own after it).
    const size_t from = _snapshots.size();
    for (auto& c : go.Components()) _snapshots.emplace_back(c.get());
    const size_t to = _snapshots.size();
    WeakRef<Collider> otherRef(&other);
    for (size_t i = from; i < to; ++i) {
        Component* c = _snapshots[i].Get();
        if (!c || !c->IsActiveAndEnabled() || !otherRef) continue;
        Lifecycle::Invoke(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
    }
    // Cuts off only this call's entries; those of an outer delivery lie below `from`.
    _snapshots.resize(from);
}

void TriggerContacts::Forget(const Collider& c) {
    const uint64_t id = c.InstanceId();
    // Erasing keeps the remaining pairs in order, as the binary search in Collect needs.
    std::erase_if(_previous, [&](const Pair& p) { return p.lo == id || p.hi == id; });
}

// Leaves _delivering alone, so a callback that clears the contacts does not upset the loop walking
// that list.
void TriggerContacts::Clear() {
    _previous.clear();
    _current.clear();
    _started.clear();
}

}  // namespace Engine::Physics
