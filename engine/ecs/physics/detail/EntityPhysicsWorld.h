// The Bullet world behind the entity physics, and its bookkeeping: which entity owns which
// Bullet body or constraint, and the placement and velocity the entities had when last synced.
// The three physics systems drive it: Sync (build), Step, Export. Cost per frame: one pass over
// the collider entities and the joints, plus Bullet's own step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityQuery.h"

class btRigidBody;
class btTypedConstraint;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btDefaultMotionState;

namespace Engine::Ecs {

class EntityManager;
struct PhysicsCollider;
struct PhysicsBody;
struct PhysicsJoint;
struct PhysicsStep;
struct PhysicsVelocity;

class EntityPhysicsWorld {
public:
    EntityPhysicsWorld();
    ~EntityPhysicsWorld();
    EntityPhysicsWorld(const EntityPhysicsWorld&) = delete;
    EntityPhysicsWorld& operator=(const EntityPhysicsWorld&) = delete;

    /// Makes Bullet match the entities: removes bodies and joints whose entities are gone (or no
    /// longer match), creates them for new entities, and pushes Translation, Rotation and
    /// PhysicsVelocity that changed since the last sync.
    void Sync(EntityManager& entities);
    /// Advances by `dt` seconds in fixed internal steps of settings.SubstepDuration (time left
    /// over carries into the next call). Nothing happens for dt <= 0.
    void Step(float dt, const PhysicsStep& settings);
    /// Writes the placement and velocity of every moving dynamic body back to its entity.
    void Export(EntityManager& entities);

    size_t BodyCount() const { return _bodies.size(); }
    size_t JointCount() const { return _joints.size(); }
    bool HasBody(Entity e) const { return FindBody(e) >= 0; }
    btDiscreteDynamicsWorld& Bullet() const;

private:
    struct Body;
    struct Joint;
    struct Bullets;

    long FindBody(Entity e) const;
    long FindJoint(Entity e) const;
    void CreateBody(Entity e, Vector3 position, Quaternion rotation, const PhysicsCollider& collider,
                    const PhysicsBody* mass, const PhysicsVelocity* velocity);
    void PushBody(Body& b, Vector3 position, Quaternion rotation, const PhysicsVelocity* velocity);
    void CreateJoint(Entity e, const PhysicsJoint& joint);
    void RemoveBodyAt(size_t i);
    void RemoveJointAt(size_t i);
    void RemoveStale(EntityManager& entities);
    // A record from `spares` made like new, or a new one.
    template <typename T>
    static std::unique_ptr<T> Reuse(std::vector<std::unique_ptr<T>>& spares);

    std::unique_ptr<Bullets> _bt;
    std::vector<std::unique_ptr<Body>> _bodies;
    std::vector<std::unique_ptr<Joint>> _joints;
    // Records of removed bodies and joints, for the next ones (a closed level's ragdolls serve the
    // next level's).
    std::vector<std::unique_ptr<Body>> _spareBodies;
    std::vector<std::unique_ptr<Joint>> _spareJoints;
    std::vector<int32_t> _bodyByIndex;   // entity index -> position in _bodies, or -1
    std::vector<int32_t> _jointByIndex;  // entity index -> position in _joints, or -1
    EntityQuery _bodyQuery, _jointQuery;
    EntityManager* _queriesOf = nullptr;
    Vector3 _gravity{0, -9.81f, 0};
    std::vector<uint8_t> _staleScratch;  // reused each Sync
};

}  // namespace Engine::Ecs
