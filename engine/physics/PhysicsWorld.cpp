/*
 * Mirrors the scene's colliders and rigidbodies in a Bullet world, steps it and copies the results
 * back. Registration records the component and marks the topology dirty; SyncTopology later groups
 * solid colliders under their nearest body and gives the others a Bullet object of their own. Step
 * then runs in a fixed order: transforms go into Bullet, the simulation advances, moved bodies are
 * written to their transforms, and trigger contacts are collected and delivered. Queries bring
 * just the topology up to date before asking Bullet. States of removed components are emptied and
 * kept for reuse.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/CurrentRun.h"
#include "engine/core/InsertionSort.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/ColliderState.h"
#include "engine/physics/detail/CollisionRules.h"
#include "engine/physics/detail/QueryCallbacks.h"
#include "engine/scene/GameObject.h"

namespace Engine::Physics {

namespace {

// Longest ray a query casts, for rays given without an end.
constexpr float kMaxRayLength = 1e5f;

PhysicsWorlds& Worlds() {
    return CurrentRun<PhysicsWorlds>::Get();
}

/// Objects on a layer outside 0..31 collide as layer 0.
int ColliderLayer(const GameObject& go) {
    int layer = go.Layer();
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

}  // namespace

namespace {

// Bullet's default pools hold 4096 contact manifolds and collision algorithms, 3.6 MB written
// through at start; a level's scene world touches about 50 pairs at once. Past the pools Bullet
// allocates each one, so a larger scene only costs an allocation per new contact.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// Declaration order matters: the world is given the addresses of the configuration, dispatcher,
// broadphase and solver, so it is built after them and destroyed before them.
struct PhysicsWorld::Bullet {
    explicit Bullet(const PhysicsSettings& settings) : filter(settings) {}
    BulletMemoryInstalled memory;  // first: everything below allocates through it
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    CollisionFilter filter;
};

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : _settings(std::move(settings)), _bt(std::make_unique<Bullet>(_settings)) {
    _bt->world.setGravity(ToBt(_settings.gravity));
    // Static colliders are re-boxed by hand when they move; only moving objects need it every step.
    _bt->world.setForceUpdateAllAabbs(false);
    // With this callback set, Bullet's pair cache asks the filter about a pair instead of
    // comparing group and mask bits, which is why objects are added with -1, -1 throughout.
    _bt->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&_bt->filter);
    // A process-wide Bullet hook, called for new contact points where at least one object has
    // CF_CUSTOM_MATERIAL_CALLBACK set, as BindStandalone does.
    gContactAddedCallback = &CombineContactMaterials;
    _worlds = &Worlds();
    // The world constructed last is the one Instance returns until it is destroyed.
    _worlds->constructed.push_back(this);
    // Room for a busy level, so that what comes in play finds its state and its place ready.
    constexpr size_t kColliders = 256, kBodies = 64, kSpareColliders = 64, kSpareBodies = 16;
    _colliders.reserve(kColliders);
    _bodies.reserve(kBodies);
    _bodyOf.reserve(kBodies);
    _writeOrder.reserve(kBodies);
    _spareColliders.reserve(kColliders);
    _spareBodies.reserve(kBodies);
    for (size_t i = 0; i < kSpareColliders; ++i) _spareColliders.push_back(std::make_unique<ColliderState>());
    for (size_t i = 0; i < kSpareBodies; ++i) {
        auto b = std::make_unique<BodyState>();
        constexpr size_t kChildren = 4;
        b->childShapes.reserve(kChildren);
        b->children.reserve(kChildren);
        b->gathered.reserve(kChildren);
        b->placements.reserve(kChildren);
        _spareBodies.push_back(std::move(b));
    }
}

std::unique_ptr<ColliderState> PhysicsWorld::NewColliderState() {
    if (_spareColliders.empty()) return std::make_unique<ColliderState>();
    std::unique_ptr<ColliderState> s = std::move(_spareColliders.back());
    _spareColliders.pop_back();
    return s;
}

std::unique_ptr<BodyState> PhysicsWorld::NewBodyState() {
    if (_spareBodies.empty()) return std::make_unique<BodyState>();
    std::unique_ptr<BodyState> b = std::move(_spareBodies.back());
    _spareBodies.pop_back();
    return b;
}

// The reset destroys whatever Bullet object the state still holds, so the caller has to take it
// out of the world first, as RemoveCollider does through UnbindStandalone.
void PhysicsWorld::Spare(std::unique_ptr<ColliderState> state) {
    *state = ColliderState{};
    _spareColliders.push_back(std::move(state));
}

void PhysicsWorld::Spare(std::unique_ptr<BodyState> state) {
    BodyState& b = *state;
    // The lists are emptied and kept; the rest (the Bullet body and shapes) goes.
    auto childShapes = std::move(b.childShapes);
    auto children = std::move(b.children), gathered = std::move(b.gathered);
    auto placements = std::move(b.placements);
    childShapes.clear();
    children.clear();
    gathered.clear();
    placements.clear();
    b = BodyState{};
    b.childShapes = std::move(childShapes);
    b.children = std::move(children);
    b.gathered = std::move(gathered);
    b.placements = std::move(placements);
    _spareBodies.push_back(std::move(state));
}

// Components can outlive the world, so their states are reset here and they count as unregistered
// afterwards. Rigidbodies take their velocities back before they lose their state, so that a world
// they join later can start from them.
PhysicsWorld::~PhysicsWorld() {
    _triggers.Clear();
    for (Rigidbody* r : _bodies) {
        BodyState& b = *r->_state;
        if (b.body) {
            r->_velocity = FromBt(b.body->getLinearVelocity());
            r->_angularVelocity = FromBt(b.body->getAngularVelocity());
            _bt->world.removeRigidBody(b.body.get());
        }
    }
    CompactColliders();
    for (Collider* c : _colliders) {
        UnbindStandalone(*c->_state);
        c->_state.reset();
    }
    for (Rigidbody* r : _bodies) r->_state.reset();
    std::erase(_worlds->constructed, this);
}

PhysicsWorld& PhysicsWorld::Instance() {
    PhysicsWorlds& worlds = Worlds();
    if (worlds.constructed.empty())
        worlds.ambient = std::make_unique<PhysicsWorld>(PhysicsSettings::LoadOrDefault());
    return *worlds.constructed.back();
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._state) return;
    c._state = NewColliderState();
    c._state->world = this;
    c._state->index = _colliders.size();
    _colliders.push_back(&c);
    _topologyDirty = true;
}

// Closes the gaps RemoveCollider leaves and renumbers what remains: with slots A, null, C,
// collider C moves from index 2 to 1. Doing it once for many removals spares an erase for each.
void PhysicsWorld::CompactColliders() {
    if (_removedColliders == 0) return;
    std::erase(_colliders, nullptr);
    for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->_state->index = i;
    _removedColliders = 0;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderState* s = c._state.get();
    if (!s) return;
    UnbindStandalone(*s);
    if (s->owner && s->owner->_state) {
        BodyState& b = *s->owner->_state;
        // childIndex normally names the slot directly; if another entry sits there, the whole list
        // is searched. The slot is nulled, not erased, so the indices of the other children stay
        // valid until the rebuild.
        if (s->childIndex < b.children.size() && b.children[s->childIndex] == &c)
            b.children[s->childIndex] = nullptr;
        else
            std::replace(b.children.begin(), b.children.end(), &c, static_cast<Collider*>(nullptr));
        b.rebuild = true;
    }
    _triggers.Forget(c);
    _colliders[s->index] = nullptr;
    ++_removedColliders;
    Spare(std::move(c._state));
    _topologyDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& r) {
    if (r._state) return;
    r._state = NewBodyState();
    BodyState& b = *r._state;
    b.world = this;
    b.proxy.children = &b.children;
    b.proxy.attached = &r;
    b.proxy.dynamic = !r._isKinematic;
    _bodies.push_back(&r);
    _topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& r) {
    BodyState* b = r._state.get();
    if (!b) return;
    // Velocities go back to the component, from where RebuildBody hands them to a new Bullet body
    // if this one is registered again.
    if (b->body) {
        r._velocity = FromBt(b->body->getLinearVelocity());
        r._angularVelocity = FromBt(b->body->getAngularVelocity());
        _bt->world.removeRigidBody(b->body.get());
    }
    // Colliders must not keep a pointer to a body without state: solid ones refer to it through
    // owner, standalone triggers through proxy.attached.
    for (Collider* c : b->children)
        if (c && c->_state) c->_state->owner = nullptr;
    for (Collider* c : _colliders)
        if (c && c->_state->proxy.attached == &r) c->_state->proxy.attached = nullptr;
    std::erase(_bodies, &r);
    Spare(std::move(r._state));
    _topologyDirty = true;
}

// The body leaves the world while its settings change, because addRigidBody reads its flags to
// decide on gravity and on whether to list it as non-static.
void PhysicsWorld::RefreshBody(Rigidbody& r) {
    btRigidBody* body = r._state ? r._state->body.get() : nullptr;
    if (!body) return;
    _bt->world.removeRigidBody(body);
    r.ApplySettings();
    // Bullet derives a kinematic body's velocity from the gap between these two poses, so they are
    // made equal to avoid a jump in speed.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    _bt->world.addRigidBody(body, -1, -1);
}

// Pairs are filtered when they form, so a changed layer or role takes effect only once the
// object's old pairs are gone and new ones are made. An object that is not in the world is left
// alone.
void PhysicsWorld::ReAdd(btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) return;
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        _bt->world.removeRigidBody(body);
        _bt->world.addRigidBody(body, -1, -1);
    } else {
        _bt->world.removeCollisionObject(&object);
        _bt->world.addCollisionObject(&object, -1, -1);
    }
}

Rigidbody* PhysicsWorld::FindAttached(const Collider& c) const {
    return FindAttached(c.transform());
}

Rigidbody* PhysicsWorld::FindAttached(const Transform& from) const {
    for (const Transform* t = &from; t; t = t->Parent())
        for (auto& component : t->gameObject().Components())
            if (auto* r = dynamic_cast<Rigidbody*>(component.get());
                r && r->_state && r->_state->world == this)
                return r;
    return nullptr;
}

// RebuildBody can mark the topology dirty again when a child no longer belongs, so a second pass
// regroups at once. The limit of two ends the loop even if the flag is raised again; the next call
// then continues.
void PhysicsWorld::SyncTopology() {
    for (int pass = 0; pass < 2 && _topologyDirty; ++pass) {
        _topologyDirty = false;
        CompactColliders();
        // The body of each object that has one, so that finding a collider's body is a walk up its
        // parents and not a look through the components of each (many colliders on one object
        // would make that a pass over all of them for each).
        _bodyOf.clear();
        for (Rigidbody* r : _bodies) {
            r->_state->gathered.clear();
            _bodyOf.emplace_back(&r->gameObject(), r);
        }
        const auto byObject = [](const auto& a, const auto& b) {
            return std::less<const GameObject*>()(a.first, b.first);
        };
        std::sort(_bodyOf.begin(), _bodyOf.end(), byObject);
        // std::sort may reorder entries with the same object, so FindAttached settles which body
        // counts by component order.
        for (size_t i = 1; i < _bodyOf.size(); ++i)
            if (_bodyOf[i].first == _bodyOf[i - 1].first)  // two bodies on one object: the first of them
                _bodyOf[i].second = _bodyOf[i - 1].second = FindAttached(_bodyOf[i].first->transform());
        const auto bodyOf = [&](const GameObject* go) -> Rigidbody* {
            const auto it =
                std::lower_bound(_bodyOf.begin(), _bodyOf.end(), std::pair{go, nullptr}, byObject);
            return it != _bodyOf.end() && it->first == go ? it->second : nullptr;
        };
        for (Collider* c : _colliders) {
            ColliderState& s = *c->_state;
            Rigidbody* attached = nullptr;
            for (const Transform* t = &c->transform(); t && !attached; t = t->Parent())
                attached = bodyOf(&t->gameObject());
            // A trigger under a body stays a separate object that merely records the body; solid
            // colliders become its children and lose their own object, which would otherwise
            // collide as well.
            if (attached && !c->IsTrigger()) {
                UnbindStandalone(s);
                s.owner = attached;
                s.childIndex = attached->_state->gathered.size();
                attached->_state->gathered.push_back(c);
            } else {
                s.owner = nullptr;
                s.childIndex = ColliderState::kNone;
                BindStandalone(*c, attached);
            }
        }
        for (Rigidbody* r : _bodies) {
            BodyState& b = *r->_state;
            // Comparing membership and order avoids rebuilding bodies that a change elsewhere did
            // not touch. Swapping keeps the capacity of both lists.
            if (b.gathered != b.children) {
                b.children.swap(b.gathered);
                b.rebuild = true;
            }
            if (b.rebuild) RebuildBody(*r);
        }
    }
}

void PhysicsWorld::BindStandalone(Collider& c, Rigidbody* attached) {
    ColliderState& s = *c._state;
    const bool trigger = c.IsTrigger();
    const bool fresh = !s.object;
    const bool changed = s.proxy.attached != attached || s.proxy.trigger != trigger;
    if (fresh) {
        s.object = std::make_unique<btCollisionObject>();
        s.proxy = PhysicsProxy{};
        s.proxy.collider = &c;
        s.proxy.Attach(*s.object);
    }
    s.proxy.attached = attached;
    s.proxy.trigger = trigger;
    s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Triggers stay awake so that they notice resting bodies; solid statics sleep, so that
    // resting bodies and floors skip each other until something moves.
    s.object->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (fresh) {
        // The shape must be set before the object is added, since Bullet computes its bounding box
        // from it. SyncStandalone returns before touching the broadphase, as the object is not in
        // it yet.
        SyncStandalone(c);
        _bt->world.addCollisionObject(s.object.get(), -1, -1);
    } else if (changed) {
        ReAdd(*s.object);
    }
}

void PhysicsWorld::UnbindStandalone(ColliderState& s) {
    if (!s.object) return;
    // The world lets go of the object before it is freed, and the object goes before the shape it
    // points to.
    if (s.object->getBroadphaseHandle()) _bt->world.removeCollisionObject(s.object.get());
    s.object.reset();
    s.shape.reset();
    s.halfExtents = Vector3(-1);
    s.proxy = PhysicsProxy{};
}

void PhysicsWorld::SyncStandalone(Collider& c) {
    ColliderState& s = *c._state;
    const Transform& t = c.transform();
    const Vector3 half = HalfExtents(c);
    const Vector3 position = t.TransformPoint(c.BoxCenter());
    const Quaternion rotation = t.Rotation();
    const int layer = ColliderLayer(c.gameObject());
    bool readd = false, moved = false;
    if (half != s.halfExtents) {
        auto shape = MakeBox(half);
        // The object is pointed at the new box before the assignment below frees the old one.
        s.object->setCollisionShape(shape.get());
        s.shape = std::move(shape);
        s.halfExtents = half;
        readd = true;
    }
    if (position != s.position || rotation != s.rotation) {
        s.object->setWorldTransform(ToBt(position, rotation));
        s.position = position;
        s.rotation = rotation;
        moved = true;
    }
    if (layer != s.proxy.layer) {
        s.proxy.layer = layer;
        readd = true;
    }
    if (!s.object->getBroadphaseHandle()) return;
    if (readd) {
        ReAdd(*s.object);
    } else if (moved) {
        // Forced box updates are off, so a moved static object keeps its old bounds until this
        // call; adding an object again computes them anew.
        _bt->world.updateSingleAabb(s.object.get());
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& r) {
    BodyState& b = *r._state;
    const Transform& t = r.transform();
    b.placements.clear();
    for (Collider* c : b.children) {
        auto p = c ? PlacementIn(*c, t) : std::nullopt;
        if (!p) {
            _topologyDirty = true;  // a child left the body; the next topology pass regroups
            // A placeholder keeps placements[i] matched with children[i], which SyncBody compares
            // by index.
            p = ChildPlacement{};
        }
        b.placements.push_back(*p);
    }

    BodyShape built = BodyShape::Build(b.placements);
    b.principal = built.principal;
    b.unitInertia = built.unitInertia;
    b.smallestHalfExtent = built.smallestHalfExtent;
    b.proxy.solid = !b.placements.empty();
    b.proxy.layer = ColliderLayer(r.gameObject());

    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    // The Bullet body sits at the object's pose times principal, and WriteBack undoes this with
    // the inverse. With a principal offset of (0, 1, 0) and an unrotated object at (5, 0, 0), the
    // body is placed at (5, 1, 0).
    const btTransform pose = ToBt(position, rotation) * built.principal;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(r._mass, nullptr, built.shape.get(),
                                                      ToBt(built.unitInertia * r._mass));
        b.body = std::make_unique<btRigidBody>(info);
        b.proxy.Attach(*b.body);
        b.body->setLinearVelocity(ToBt(r._velocity));
        b.body->setAngularVelocity(ToBt(r._angularVelocity));
    } else {
        // Taken out so that contacts and pairs made with the old shape are dropped; the Bullet
        // body itself is kept, and with it its velocity.
        _bt->world.removeRigidBody(b.body.get());
        b.body->setCollisionShape(built.shape.get());
    }
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Only now are the old shape and then its child boxes freed, after the body has stopped
    // pointing at them.
    b.shape = std::move(built.shape);
    b.childShapes = std::move(built.boxes);
    r.ApplySettings();
    _bt->world.addRigidBody(b.body.get(), -1, -1);
    b.syncedPosition = position;
    b.syncedRotation = rotation;
    b.rebuild = false;
}

void PhysicsWorld::SyncBody(Rigidbody& r) {
    BodyState& b = *r._state;
    const Transform& t = r.transform();
    // A child whose placement relative to the body differs from the one the shape was built with
    // forces a rebuild, as does a removed child, whose slot is null.
    for (size_t i = 0; i < b.children.size() && !b.rebuild; ++i) {
        Collider* c = b.children[i];
        auto p = c ? PlacementIn(*c, t) : std::nullopt;
        if (!p || *p != b.placements[i]) b.rebuild = true;
    }
    if (b.rebuild) RebuildBody(r);

    const int layer = ColliderLayer(r.gameObject());
    if (layer != b.proxy.layer) {
        b.proxy.layer = layer;
        ReAdd(*b.body);
    }
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    // WriteBack stores the pose it set, so a difference here means the transform was changed from
    // outside the simulation.
    if (position == b.syncedPosition && rotation == b.syncedRotation) return;
    const btTransform pose = ToBt(position, rotation) * b.principal;
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose, so Bullet works out a velocity from the
    // move and can pass it on to what it touches.
    if (!r._isKinematic) {
        // Moved by hand: a teleport, without the speed such a jump would imply.
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
    }
    b.syncedPosition = position;
    b.syncedRotation = rotation;
}

// Topology comes first so that new components have their Bullet objects; it runs again at the end
// because a rebuild in SyncBody may have found a child that left.
void PhysicsWorld::SyncTransforms() {
    SyncTopology();
    for (Rigidbody* r : _bodies) SyncBody(*r);
    for (Collider* c : _colliders)
        if (c && c->_state->object) SyncStandalone(*c);
    SyncTopology();
}

void PhysicsWorld::WriteBack() {
    _writeOrder.clear();
    for (Rigidbody* r : _bodies) {
        BodyState& b = *r->_state;
        if (!b.body || r->_isKinematic) continue;
        const bool active = b.body->isActive();
        // The step in which a body falls asleep still moved it.
        if (active || b.wasActive) _writeOrder.emplace_back(Depth(r->transform()), r);
        b.wasActive = active;
    }
    // Parents first, so that a child body written later is not moved again by its parent.
    InsertionSort(_writeOrder.begin(), _writeOrder.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, r] : _writeOrder) {
        BodyState& b = *r->_state;
        const btTransform pose = b.body->getWorldTransform() * b.principal.inverse();
        Transform& t = r->transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(glm::normalize(FromBt(pose.getRotation())));
        // Reads the transform back instead of storing the computed pose, since the trip through
        // the parent may round and SyncBody compares exactly.
        b.syncedPosition = t.Position();
        b.syncedRotation = t.Rotation();
    }
}

void PhysicsWorld::Step(float dt) {
    if (_stepping) {
        Log::Warning("PhysicsWorld::Step called from a physics callback: ignored");
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) return;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_stepping = true};
    SyncTransforms();
    // With zero substeps Bullet advances by dt in a single step, without interpolating or carrying
    // time over.
    _bt->world.stepSimulation(dt, 0, dt);
    WriteBack();
    // Contacts are gathered before delivery because a callback may add or remove components, and
    // after WriteBack so that callbacks see the new transforms.
    _triggers.Collect(_bt->dispatcher);
    _triggers.DeliverStarted();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                LayerMask layerMask, bool hitTriggers) {
    // Colliders added or removed since the last step are taken into account, but ones that merely
    // moved are tested where the last sync put them.
    SyncTopology();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length) || !(maxDistance > 0)) return std::nullopt;
    const Vector3 dir = direction / length;
    // Also handles an infinite maxDistance, which multiplied by a zero direction component would
    // give NaN.
    const float distance = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    RayCallback cb(from, to, layerMask, hitTriggers);
    _bt->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const PhysicsProxy* proxy = PhysicsProxy::Of(cb.m_collisionObject);
    Collider* collider = proxy ? proxy->ColliderAt(cb.childIndex) : nullptr;
    if (!collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the cast ray: 0.25 of a 40 unit ray is 10.
    hit.distance = cb.m_closestHitFraction * distance;
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                LayerMask layerMask, bool hitTriggers) {
    SyncTopology();
    auto box = MakeBox(glm::abs(halfExtents));
    btCollisionObject query;
    query.setCollisionShape(box.get());
    query.setWorldTransform(ToBt(center, glm::normalize(rotation)));
    OverlapCallback cb(query, layerMask, hitTriggers);
    _bt->world.contactTest(&query, cb);
    // found is a member of cb, which a plain return would copy.
    return std::move(cb.found);
}

}  // namespace Engine::Physics
