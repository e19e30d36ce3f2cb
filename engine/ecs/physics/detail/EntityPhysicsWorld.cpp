/*
 * Mirrors collider and joint entities into a Bullet world and carries the simulated motion back.
 * Sync drops records whose entity no longer fits, makes or updates bodies, then makes joints; Step
 * advances the simulation; Export writes dynamic bodies to their entities. Each Body record keeps
 * the values last exchanged, so Sync can tell game code's moves from the simulation's own. Records
 * sit packed in vectors, and tables by entity index give their places, with -1 for none.
 * Constraints point at bodies, so joints are removed before bodies and made after them.
 */
#include "engine/ecs/physics/detail/EntityPhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/physics/BulletMemory.h"

namespace Engine::Ecs {
namespace {
btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    // This constructor takes w first, while Bullet's takes it last.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

constexpr float kMinSize = 0.001f;

// Zero, negative, infinite and NaN sizes all become kMinSize, so Bullet never gets a degenerate
// shape.
float Positive(float v) {
    return std::isfinite(v) && v > kMinSize ? v : kMinSize;
}

// Also reports the shape's smallest half-thickness, from which CreateBody derives its continuous
// collision settings.
std::unique_ptr<btCollisionShape> MakeShape(const PhysicsCollider& c, float& smallestExtent) {
    switch (c.Shape) {
        case ColliderShape::Sphere:
            smallestExtent = Positive(c.Radius);
            return std::make_unique<btSphereShape>(smallestExtent);
        case ColliderShape::Capsule: {
            float r = Positive(c.Radius);
            // Bullet's capsule height leaves out the end caps. Height 2 with radius 0.5 gives a
            // cylinder of 1; height 0.8 would give -0.2 and is held at 0, which leaves a sphere.
            float cylinder = std::max(0.0f, c.Height - 2 * r);
            smallestExtent = r;
            if (c.Axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (c.Axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Box:
        default: {
            // Bullet takes half extents: a side of 2 or -2 becomes 1, and a side of 0 becomes
            // 0.0005.
            Vector3 half{Positive(std::abs(c.Size.x)) / 2, Positive(std::abs(c.Size.y)) / 2,
                         Positive(std::abs(c.Size.z)) / 2};
            smallestExtent = std::min({half.x, half.y, half.z});
            return std::make_unique<btBoxShape>(ToBt(half));
        }
    }
}

/// A joint frame: the pivot, and a basis whose `primary` column is the axis (X for cone-twist,
/// Z for hinge) with the secondary axis folded in as the next column.
btTransform JointFrame(Vector3 pivot, Vector3 axis, Vector3 secondary, JointKind kind) {
    Vector3 a = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3{1, 0, 0};
    // Removing the part along the axis makes the secondary axis perpendicular: with axis (1, 0,
    // 0), (1, 0, 1) becomes (0, 0, 1). A parallel or zero secondary leaves nothing, so the branch
    // below replaces it, crossing with Y when the axis is close to X because a cross product with
    // X would nearly vanish.
    Vector3 s = secondary - glm::dot(secondary, a) * a;
    if (glm::length(s) < 1e-6f) {
        // Any direction perpendicular to the axis will do.
        s = std::abs(a.x) < 0.9f ? glm::cross(a, Vector3{1, 0, 0}) : glm::cross(a, Vector3{0, 1, 0});
    }
    s = glm::normalize(s);
    Vector3 x, y, z;
    if (kind == JointKind::Hinge) {
        z = a;
        x = s;
        y = glm::cross(z, x);
    } else {
        // Bullet's cone-twist twists about x and applies its first swing span about z, so the
        // secondary axis goes to z. Taking y as z cross x keeps the basis right-handed.
        x = a;
        z = s;
        y = glm::cross(z, x);
    }
    // The constructor reads row by row, so x, y and z end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(pivot));
}
}  // namespace

namespace {

// Bullet's default pools hold 4096 contact manifolds and collision algorithms, 3.6 MB written
// through at start; the busiest fight (fifty enemies, twenty ragdolls, five waves of cubes) keeps
// about 650 manifolds and 850 pairs. Past the pools Bullet allocates each one.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

// Members are built in this order and destroyed in reverse. The world holds pointers to the
// dispatcher, broadphase, solver and config, so it must come last and go first.
struct EntityPhysicsWorld::Bullets {
    Physics::BulletMemoryInstalled memory;  // first: everything below allocates through it
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// Bullet keeps raw pointers to the shape and motion state, so the record owns them as long as the
// body lives. Whether it is dynamic is settled at creation; a change of that makes the record
// stale.
struct EntityPhysicsWorld::Body {
    Entity entity;
    bool dynamic = false;
    Vector3 center{0};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    // The entity's values at the last push or export: a difference means game code moved it.
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 linear{0}, angular{0};
    bool exportedAsleep = false;  // the sleeping state (zero velocity) has been written once
};

// The handles a and b are those the constraint was made with; RemoveStale compares them with the
// component to notice a joint that now names other bodies.
struct EntityPhysicsWorld::Joint {
    Entity entity;
    Entity a, b;
    std::unique_ptr<btTypedConstraint> constraint;
};

EntityPhysicsWorld::EntityPhysicsWorld() : _bt(std::make_unique<Bullets>()) {
    // Step passes gravity on only when it differs from _gravity, so the two must start out equal.
    _bt->world.setGravity(ToBt(_gravity));
    // Room for the ragdolls of a busy level (bodies and joints, their records and their places by
    // entity), so that those that come in play find it ready.
    constexpr size_t kBodies = 256, kSpares = 64, kEntities = 8192;
    _bodies.reserve(kBodies);
    _joints.reserve(kBodies);
    _spareBodies.reserve(kBodies);
    _spareJoints.reserve(kBodies);
    _staleScratch.reserve(kBodies);
    _bodyByIndex.reserve(kEntities);
    _jointByIndex.reserve(kEntities);
    for (size_t i = 0; i < kSpares; ++i) {
        _spareBodies.push_back(std::make_unique<Body>());
        _spareJoints.push_back(std::make_unique<Joint>());
    }
}

EntityPhysicsWorld::~EntityPhysicsWorld() {
    // Constraints reference bodies, so they go first.
    while (!_joints.empty()) RemoveJointAt(_joints.size() - 1);
    while (!_bodies.empty()) RemoveBodyAt(_bodies.size() - 1);
}

btDiscreteDynamicsWorld& EntityPhysicsWorld::Bullet() const {
    return _bt->world;
}

// Returns the place in _bodies, or -1. The whole handle is compared because an index slot may
// still belong to an earlier entity with the same Index.
long EntityPhysicsWorld::FindBody(Entity e) const {
    if (e.Index >= _bodyByIndex.size() || _bodyByIndex[e.Index] < 0) return -1;
    long i = _bodyByIndex[e.Index];
    return _bodies[size_t(i)]->entity == e ? i : -1;
}

long EntityPhysicsWorld::FindJoint(Entity e) const {
    if (e.Index >= _jointByIndex.size() || _jointByIndex[e.Index] < 0) return -1;
    long i = _jointByIndex[e.Index];
    return _joints[size_t(i)]->entity == e ? i : -1;
}

// Fills the gap with the last body, so the removal takes constant time but changes that body's
// place. Joints on the body must be gone already, since their constraints point at it.
void EntityPhysicsWorld::RemoveBodyAt(size_t i) {
    Body& b = *_bodies[i];
    _bt->world.removeRigidBody(b.body.get());
    _bodyByIndex[b.entity.Index] = -1;
    if (i != _bodies.size() - 1) {
        std::swap(_bodies[i], _bodies.back());
        _bodyByIndex[_bodies[i]->entity.Index] = static_cast<int32_t>(i);
    }
    // The body before what it refers to; the record is kept for the next body.
    Body& gone = *_bodies.back();
    gone.body.reset();
    gone.motion.reset();
    gone.shape.reset();
    _spareBodies.push_back(std::move(_bodies.back()));
    _bodies.pop_back();
}

void EntityPhysicsWorld::RemoveJointAt(size_t i) {
    Joint& j = *_joints[i];
    _bt->world.removeConstraint(j.constraint.get());
    _jointByIndex[j.entity.Index] = -1;
    if (i != _joints.size() - 1) {
        std::swap(_joints[i], _joints.back());
        _jointByIndex[_joints[i]->entity.Index] = static_cast<int32_t>(i);
    }
    // Freed only after the world has let go of it, so a spare record holds no Bullet object.
    _joints.back()->constraint.reset();
    _spareJoints.push_back(std::move(_joints.back()));
    _joints.pop_back();
}

// Takes a kept record if there is one. The removal methods have already freed its Bullet objects;
// assigning a fresh T resets the rest, such as exportedAsleep, which would otherwise carry over to
// the next body.
template <typename T>
std::unique_ptr<T> EntityPhysicsWorld::Reuse(std::vector<std::unique_ptr<T>>& spares) {
    if (spares.empty()) return std::make_unique<T>();
    std::unique_ptr<T> record = std::move(spares.back());
    spares.pop_back();
    *record = T{};
    return record;
}

void EntityPhysicsWorld::RemoveStale(EntityManager& entities) {
    // A body is not switched between static and dynamic in place: if Mass goes from 0 to 5 it
    // counts as stale, and Sync makes it anew in the same call.
    auto bodyIsStale = [&](const Body& b) {
        if (!_bodyQuery.Matches(b.entity)) return true;
        const auto* mass = entities.TryGetComponent<PhysicsBody>(b.entity);
        return (mass && mass->Mass > 0) != b.dynamic;
    };
    std::vector<uint8_t>& staleBody = _staleScratch;
    // The flags are worked out before anything is removed, because the joint loop must know which
    // bodies are about to go.
    staleBody.assign(_bodies.size(), 0);
    for (size_t i = 0; i < _bodies.size(); ++i) staleBody[i] = bodyIsStale(*_bodies[i]);
    // A null handle means the world, which cannot go away. A body that is not in the physics
    // counts as gone.
    auto gone = [&](Entity body) {
        if (body.IsNull()) return false;
        long i = FindBody(body);
        return i < 0 || staleBody[size_t(i)];
    };
    for (size_t i = _joints.size(); i-- > 0;) {
        const Joint& j = *_joints[i];
        const auto* now = entities.TryGetComponent<PhysicsJoint>(j.entity);
        bool stale = !_jointQuery.Matches(j.entity) || !now || now->BodyA != j.a || now->BodyB != j.b ||
                     gone(j.a) || gone(j.b);
        if (stale) RemoveJointAt(i);
    }
    // The flags follow the places from before any removal. Walking down from the end keeps them
    // right: a removal brings in an entry from above `i` that has been checked, and the places
    // below stay as they were.
    for (size_t i = _bodies.size(); i-- > 0;)
        if (staleBody[i]) RemoveBodyAt(i);
}

void EntityPhysicsWorld::CreateBody(Entity e, Vector3 position, Quaternion rotation,
                                    const PhysicsCollider& collider, const PhysicsBody* mass,
                                    const PhysicsVelocity* velocity) {
    std::unique_ptr<Body> b = Reuse(_spareBodies);
    b->entity = e;
    b->dynamic = mass && mass->Mass > 0;
    b->center = collider.Center;
    float smallest = 0;
    b->shape = MakeShape(collider, smallest);
    // Bullet places a body by its centre of mass, so the rotated offset is added. An unrotated
    // entity at (0, 1, 0) with Center (0, 1, 0) gets its body at (0, 2, 0); Export subtracts the
    // offset again.
    btTransform placement(ToBt(rotation), ToBt(position + rotation * collider.Center));
    b->motion = std::make_unique<btDefaultMotionState>(placement);
    float m = b->dynamic ? mass->Mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    // A static body keeps zero mass and zero inertia, which is how Bullet recognises it.
    if (b->dynamic) b->shape->calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m, b->motion.get(), b->shape.get(), inertia);
    info.m_friction = collider.Friction;
    info.m_restitution = collider.Restitution;
    if (b->dynamic) {
        info.m_linearDamping = std::clamp(mass->LinearDamping, 0.0f, 1.0f);
        info.m_angularDamping = std::clamp(mass->AngularDamping, 0.0f, 1.0f);
    }
    b->body = std::make_unique<btRigidBody>(info);
    if (b->dynamic) {
        // Fast limbs must not pass through thin platforms between two substeps.
        b->body->setCcdMotionThreshold(smallest * 0.5f);
        // A box whose thinnest side is 0.2 has a smallest half extent of 0.1: sweeping starts when
        // a substep moves it more than 0.05, with a sphere of radius 0.04 that fits inside the
        // box.
        b->body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    b->position = position;
    b->rotation = rotation;
    // The record takes the velocity as well, so the next PushBody does not see it as a change.
    // Without a velocity component it stays zero.
    if (velocity && b->dynamic) {
        b->linear = velocity->Linear;
        b->angular = velocity->Angular;
        b->body->setLinearVelocity(ToBt(velocity->Linear));
        b->body->setAngularVelocity(ToBt(rotation * velocity->Angular));
    }
    _bt->world.addRigidBody(b->body.get());
    // New slots are filled with -1, so the indices skipped over read as having no body.
    if (e.Index >= _bodyByIndex.size()) _bodyByIndex.resize(size_t(e.Index) + 1, -1);
    _bodyByIndex[e.Index] = static_cast<int32_t>(_bodies.size());
    _bodies.push_back(std::move(b));
}

void EntityPhysicsWorld::PushBody(Body& b, Vector3 position, Quaternion rotation,
                                  const PhysicsVelocity* velocity) {
    // Exact comparison works because the record holds the very values last read or written. An
    // entity nobody touched compares equal, and its sleeping body is left asleep.
    bool moved = position != b.position || rotation != b.rotation;
    bool sped = b.dynamic && velocity && (velocity->Linear != b.linear || velocity->Angular != b.angular);
    if (!moved && !sped) return;
    btRigidBody& body = *b.body;
    if (moved) {
        btTransform placement(ToBt(rotation), ToBt(position + rotation * b.center));
        body.setWorldTransform(placement);
        // Bullet derives the motion state from the interpolation values, even in a frame too short
        // for a substep. Left stale, they would make Export put the entity back at its old place.
        body.setInterpolationWorldTransform(placement);
        b.motion->setWorldTransform(placement);
        if (!b.dynamic) _bt->world.updateSingleAabb(&body);
        b.position = position;
        b.rotation = rotation;
    }
    if (sped) {
        body.setLinearVelocity(ToBt(velocity->Linear));
        body.setAngularVelocity(ToBt(rotation * velocity->Angular));
        body.setInterpolationLinearVelocity(body.getLinearVelocity());
        body.setInterpolationAngularVelocity(body.getAngularVelocity());
        b.linear = velocity->Linear;
        b.angular = velocity->Angular;
    }
    // A sleeping body is not simulated, so it must be woken for the new place or velocity to take
    // effect.
    if (b.dynamic) body.activate(true);
}

// Returns without a record when a named body is not found; Sync then tries again on its next call.
void EntityPhysicsWorld::CreateJoint(Entity e, const PhysicsJoint& joint) {
    long ib = FindBody(joint.BodyB);
    long ia = joint.BodyA.IsNull() ? -1 : FindBody(joint.BodyA);
    if (ib < 0 || (!joint.BodyA.IsNull() && ia < 0)) return;  // a body is not (yet) in the physics
    Body& b = *_bodies[size_t(ib)];
    // Pivots count from the entity origin but Bullet's frames from the centre of mass: pivot (0,
    // 2, 0) with centre (0, 1, 0) becomes (0, 1, 0).
    btTransform frameB = JointFrame(joint.PivotB - b.center, joint.AxisB, joint.SecondaryAxisB, joint.Kind);
    // Without a body A the joint holds B to the world where its pivot is now.
    btRigidBody* bodyA = &btTypedConstraint::getFixedBody();
    btTransform frameA = b.body->getWorldTransform() * frameB;
    if (ia >= 0) {
        Body& a = *_bodies[size_t(ia)];
        bodyA = a.body.get();
        frameA = JointFrame(joint.PivotA - a.center, joint.AxisA, joint.SecondaryAxisA, joint.Kind);
    }
    std::unique_ptr<btTypedConstraint> c;
    if (joint.Kind == JointKind::Hinge) {
        // Negating the limits also swaps them, so that low stays below high: -10 to 120 degrees is
        // passed as -120 to 10.
        auto h = std::make_unique<btHingeConstraint>(*bodyA, *b.body, frameA, frameB);
        // Bullet measures the angle of A against B; the limits are of B turning about the axis.
        h->setLimit(-joint.UpperLimit * Math::Deg2Rad, -joint.LowerLimit * Math::Deg2Rad);
        c = std::move(h);
    } else {
        auto ct = std::make_unique<btConeTwistConstraint>(*bodyA, *b.body, frameA, frameB);
        ct->setLimit(joint.SwingSpan1 * Math::Deg2Rad, joint.SwingSpan2 * Math::Deg2Rad,
                     joint.TwistSpan * Math::Deg2Rad);
        c = std::move(ct);
    }
    // Joined limbs overlap at the joint by design; they must not push each other apart.
    _bt->world.addConstraint(c.get(), true);
    std::unique_ptr<Joint> j = Reuse(_spareJoints);
    j->entity = e;
    j->a = joint.BodyA;
    j->b = joint.BodyB;
    j->constraint = std::move(c);
    if (e.Index >= _jointByIndex.size()) _jointByIndex.resize(size_t(e.Index) + 1, -1);
    _jointByIndex[e.Index] = static_cast<int32_t>(_joints.size());
    _joints.push_back(std::move(j));
}

void EntityPhysicsWorld::Sync(EntityManager& entities) {
    // Queries belong to one EntityManager, so they are made again when a different one is passed
    // in.
    if (_queriesOf != &entities) {
        _bodyQuery = entities.CreateQuery(QueryDesc().With<Translation, Rotation, PhysicsCollider>());
        _jointQuery = entities.CreateQuery(QueryDesc().With<PhysicsJoint>());
        _queriesOf = &entities;
    }
    // This must come before new bodies are made. A new entity can have the Index of a destroyed
    // one, and removing the old body later would clear the slot that now belongs to the new body.
    RemoveStale(entities);
    _bodyQuery.ForEachChunk([&](const ArchetypeChunk& chunk) {
        auto ids = chunk.Entities();
        auto translations = chunk.Get<Translation>();
        auto rotations = chunk.Get<Rotation>();
        auto colliders = chunk.Get<PhysicsCollider>();
        auto masses = chunk.Get<PhysicsBody>();
        auto velocities = chunk.Get<PhysicsVelocity>();
        for (size_t i = 0; i < ids.size(); ++i) {
            // The components of a chunk are the same for all its rows, so an empty array means
            // that none of these entities has a velocity.
            const PhysicsVelocity* velocity = velocities.empty() ? nullptr : &velocities[i];
            long at = FindBody(ids[i]);
            if (at < 0)
                CreateBody(ids[i], translations[i].Value, rotations[i].Value, colliders[i],
                           masses.empty() ? nullptr : &masses[i], velocity);
            else
                PushBody(*_bodies[size_t(at)], translations[i].Value, rotations[i].Value, velocity);
        }
    });
    // The bodies are in place by now, so a joint created together with them finds both. A joint
    // already made is not updated, so a changed limit has no effect on it.
    _jointQuery.ForEach<PhysicsJoint>([&](Entity e, PhysicsJoint& joint) {
        if (FindJoint(e) < 0) CreateJoint(e, joint);
    });
}

void EntityPhysicsWorld::Step(float dt, const PhysicsStep& settings) {
    if (settings.Gravity != _gravity) {
        _gravity = settings.Gravity;
        _bt->world.setGravity(ToBt(_gravity));
    }
    _bt->world.getSolverInfo().m_numIterations = std::max(1, settings.SolverIterations);
    // Written this way, the test also stops NaN. Gravity and iterations have been taken over by
    // then, even when no time passes.
    if (!(dt > 0)) return;
    float substep = settings.SubstepDuration > 0 ? settings.SubstepDuration : 1.0f / 120.0f;
    // Bullet keeps leftover time for the next call: with substeps of 0.01 s, a step of 0.025 s
    // runs two and keeps 0.005. With a cap of 16, a step of 0.5 s simulates 0.16 s and the rest is
    // dropped. A cap of 0 would make Bullet take one step of variable length, hence at least 1.
    _bt->world.stepSimulation(dt, std::max(1, settings.MaxSubsteps), substep);
}

void EntityPhysicsWorld::Export(EntityManager& entities) {
    for (auto& ptr : _bodies) {
        Body& b = *ptr;
        if (!b.dynamic) continue;
        // A body that fell asleep is written once more, so its entity shows it at rest.
        if (!b.body->isActive()) {
            if (b.exportedAsleep) continue;
            b.exportedAsleep = true;
        } else {
            b.exportedAsleep = false;
        }
        btTransform placement;
        b.motion->getWorldTransform(placement);  // extrapolated across the leftover step time
        Quaternion rotation = FromBt(placement.getRotation());
        Vector3 position = FromBt(placement.getOrigin()) - rotation * b.center;
        if (auto* t = entities.TryGetComponent<Translation>(b.entity)) t->Value = position;
        if (auto* r = entities.TryGetComponent<Rotation>(b.entity)) r->Value = rotation;
        // Without this record, the next Sync would take the simulated pose for a move by game
        // code, push it back in and wake the body.
        b.position = position;
        b.rotation = rotation;
        if (auto* v = entities.TryGetComponent<PhysicsVelocity>(b.entity)) {
            v->Linear = FromBt(b.body->getLinearVelocity());
            // Turns Bullet's world-space angular velocity back to the body's own axes, the reverse
            // of what CreateBody and PushBody do.
            v->Angular = glm::inverse(rotation) * FromBt(b.body->getAngularVelocity());
            b.linear = v->Linear;
            b.angular = v->Angular;
        }
    }
}

}  // namespace Engine::Ecs
