// The scene's rigid-body world, on Bullet. Colliders and rigid bodies join it while they are
// enabled on active objects. Each Step pushes transforms into the simulation, advances it by
// exactly one step, writes moving bodies back to their transforms and reports trigger contact
// starts to the components of the objects involved. Main thread only.
//
// One world serves the run: Instance() is the most recently constructed world of the run that
// still exists, or else a world made on first use with the project's settings
// (project/physics.json). Tests construct their own.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/TriggerContacts.h"

class btCollisionObject;

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::Physics {

class Collider;
class Rigidbody;
struct BodyState;
struct ColliderState;

class PhysicsWorld;

/// The scene worlds of one run (a part of the run's state): those constructed, newest last, and the
/// one Instance() made on first use.
struct PhysicsWorlds {
    std::vector<PhysicsWorld*> constructed;
    std::unique_ptr<PhysicsWorld> ambient;  // after `constructed`: it leaves that list when destroyed
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(PhysicsSettings settings = PhysicsSettings());
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Instance();

    const PhysicsSettings& Settings() const { return _settings; }
    Vector3 Gravity() const { return _settings.gravity; }

    /// One simulation step of `dt` seconds (the frame loop passes the fixed time step), then the
    /// trigger callbacks (OnTriggerEnter, once per contact start, on both objects). Does nothing
    /// for dt <= 0. Costs one pass over the colliders and bodies plus Bullet's step.
    void Step(float dt);
    /// Pushes every collider's and kinematic body's transform into the simulation now (Step does
    /// this first). Queries otherwise see colliders where the last step left them.
    void SyncTransforms();

    /// The nearest collider hit by the ray, among layers in `layerMask`; triggers only when asked.
    /// A ray that starts inside a collider does not hit it.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask layerMask = kAllLayers, bool hitTriggers = false);
    /// The colliders touching or inside the box (centre, half size, rotation), each once.
    std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation = {1, 0, 0, 0},
                                      LayerMask layerMask = kAllLayers, bool hitTriggers = false);

    size_t ColliderCount() const { return _colliders.size() - _removedColliders; }
    size_t BodyCount() const { return _bodies.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& r);
    void RemoveBody(Rigidbody& r);
    /// Takes a body out of the Bullet world, applies its settings and puts it back.
    void RefreshBody(Rigidbody& r);
    void MarkTopologyChanged() { _topologyDirty = true; }

    /// Assigns colliders to bodies (or to standalone objects) and builds what changed.
    void SyncTopology();
    Rigidbody* FindAttached(const Collider& c) const;
    /// The first rigid body of this world on `from`'s object or above it.
    Rigidbody* FindAttached(const Transform& from) const;
    /// Drops the places of removed colliders from the list, keeping the order of the rest.
    void CompactColliders();
    void BindStandalone(Collider& c, Rigidbody* attached);
    void UnbindStandalone(ColliderState& s);
    void SyncStandalone(Collider& c);
    void SyncBody(Rigidbody& r);
    void RebuildBody(Rigidbody& r);
    void ReAdd(btCollisionObject& object);
    void WriteBack();
    // The state of a collider or body that comes (again): a spare one when there is one.
    std::unique_ptr<ColliderState> NewColliderState();
    std::unique_ptr<BodyState> NewBodyState();
    // Keeps the state of a collider or body that went, emptied, for the next (a body's lists
    // keep their room).
    void Spare(std::unique_ptr<ColliderState> state);
    void Spare(std::unique_ptr<BodyState> state);

    PhysicsSettings _settings;
    PhysicsWorlds* _worlds = nullptr;  // of the run it was made in
    std::unique_ptr<Bullet> _bt;
    // Registered, in order of registration. A removed collider leaves a null place until the next
    // pass compacts the list, so that removing many is not a search of the list each.
    std::vector<Collider*> _colliders;
    size_t _removedColliders = 0;
    std::vector<Rigidbody*> _bodies;
    // Scratch of the topology pass: the body on each object that has one.
    // The body of each object that has one, sorted by object (kept for its memory: the topology
    // changes whenever a collider comes or goes).
    std::vector<std::pair<const GameObject*, Rigidbody*>> _bodyOf;
    std::vector<std::pair<int, Rigidbody*>> _writeOrder;  // scratch: (depth, body)
    // States of colliders and bodies that went, for those that come: objects taken from a pool
    // (coins) or switched on in play (an enemy's limbs) need no memory of the heap.
    std::vector<std::unique_ptr<ColliderState>> _spareColliders;
    std::vector<std::unique_ptr<BodyState>> _spareBodies;
    TriggerContacts _triggers;
    bool _topologyDirty = false;
    bool _stepping = false;
};

}  // namespace Engine::Physics
