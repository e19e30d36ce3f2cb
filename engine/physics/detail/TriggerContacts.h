// Finds trigger contact starts: after each step, the pairs (a trigger and another collider) whose
// shapes overlap, compared with those of the step before. Each pair that newly overlaps is
// reported once to both sides: every enabled component of the trigger's object (and of its
// rigid body's object, when that is another) gets OnTriggerEnter with the other collider, and the
// other side likewise. A collider that leaves the world forgets its pairs, so enabling it again
// while it overlaps counts as a new start.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

class btDispatcher;

namespace Engine {
class Component;
class GameObject;
}  // namespace Engine

namespace Engine::Physics {

class Collider;

class TriggerContacts {
public:
    /// Makes room for the pairs of a busy level, so that contacts coming and going need no heap.
    TriggerContacts();
    /// Reads the overlapping trigger pairs from the step's contact manifolds and records the new ones.
    void Collect(btDispatcher& dispatcher);
    /// Calls OnTriggerEnter for the contact starts found by the last Collect. Callbacks may
    /// enable, disable, create or destroy colliders; an exception is logged and the rest go on.
    void DeliverStarted();
    void Forget(const Collider& c);
    void Clear();

private:
    struct Pair {
        uint64_t lo, hi;  // instance ids, lo < hi
        Collider* first;  // the trigger (either, when both are)
        Collider* second;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    struct Started {
        WeakRef<Collider> first, second;
    };
    void Deliver(Collider& receiver, Collider& other);
    void DeliverTo(GameObject& go, Collider& other);

    std::vector<Pair> _previous, _current;
    std::vector<Started> _started, _delivering;  // the starts being delivered: Collect may run meanwhile
    // Snapshots of the components being called, innermost last (a callback may cause a delivery).
    std::vector<WeakRef<Component>> _snapshots;
};

}  // namespace Engine::Physics
