/*
 * Keeps a component's motion settings and carries them into its Bullet body. While a Bullet body
 * exists, velocities are read from it and written to it; otherwise they rest in the component's
 * own fields. Read fills the fields from scene settings, and ApplySettings turns them into mass,
 * flags, gravity, damping and sweep values, so it can be run again after a change. Registration
 * goes through the world: OnEnable joins the current one, while OnDisable and the destructor leave
 * the one recorded in the state.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Physics {

namespace {

// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

// Bullet multiplies motion along each axis by its factor, so 0 locks an axis and 1 leaves it free.
// FreezePositionY alone gives (1, 0, 1).
btVector3 AxisFactors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return {HasAny(c, x) ? 0.0f : 1.0f, HasAny(c, y) ? 0.0f : 1.0f, HasAny(c, z) ? 0.0f : 1.0f};
}

/// Bullet damps by a fraction per second; this gives the decay e^(-drag x t).
float Damping(float drag) {
    // Bullet scales velocity by (1 - damping)^dt, which with this value becomes e^(-drag x dt)
    // whatever the step length. Drag 0 gives damping 0, and the default angular drag of 0.05 gives
    // about 0.049.
    return 1.0f - std::exp(-drag);
}

bool ValidDrag(float d) {
    // NaN and infinity are refused along with negative numbers.
    return std::isfinite(d) && d >= 0;
}

RigidbodyConstraints ConstraintByName(const std::string& name) {
    static const std::pair<const char*, RigidbodyConstraints> kNames[] = {
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    };
    for (auto& [n, c] : kNames)
        if (name == n) return c;
    // Carries the unknown name; Read catches this and reports it through the settings reader.
    throw std::invalid_argument(name);
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Covers a component destroyed while still registered, so that the world is not left holding a
    // pointer to it.
    if (_state && _state->world) _state->world->RemoveBody(*this);
}

Vector3 Rigidbody::Velocity() const {
    if (_state && _state->body) return FromBt(_state->body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!_state || !_state->body) {
        _velocity = velocity;
        return;
    }
    // The check comes after the branch above, so a kinematic component without a Bullet body still
    // stores the value.
    if (_isKinematic) return;
    _state->body->setLinearVelocity(ToBt(velocity));
    // Bullet's velocity setters do not wake a sleeping body, so a non-zero velocity does it here.
    // Setting zero leaves a sleeper asleep.
    if (velocity != Vector3(0)) _state->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    if (_state && _state->body) return FromBt(_state->body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (!_state || !_state->body) {
        _angularVelocity = velocity;
        return;
    }
    if (_isKinematic) return;
    _state->body->setAngularVelocity(ToBt(velocity));
    if (velocity != Vector3(0)) _state->body->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    // Changing the mode goes through the world, which takes the body out and puts it back; the
    // other setters apply their change in place.
    Refresh();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    ApplySettings();
}

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    _collisionDetection = mode;
    ApplySettings();
}

// The order matters: mass comes before the flags, because setMassProps changes the static flag
// itself, and before gravity, because Bullet stores gravity as a force computed from the mass.
void Rigidbody::ApplySettings() {
    if (!_state || !_state->body) return;
    btRigidBody& b = *_state->body;
    int flags = b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (_isKinematic) {
        // Zero mass makes Bullet mark the body static. The flags worked out below are written
        // afterwards and replace that mark.
        b.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: Bullet derives its velocity from how its transform moved.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, or Bullet would stop following its transform.
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Moments of inertia grow in proportion to mass, so those stored for a mass of 1 are
        // simply scaled: 0.5 at mass 4 becomes 2.
        b.setMassProps(_mass, ToBt(_state->unitInertia * _mass));
        flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION. Other states are
        // kept, so applying settings does not wake a sleeping dynamic body.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    }
    b.setCollisionFlags(flags);
    // setMassProps changes the local inertia alone; this brings the world-space tensor up to date
    // with it.
    b.updateInertiaTensor();

    if (_useGravity && !_isKinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(ToBt(_state->world->Gravity()));
    } else {
        // Without this flag Bullet would give a dynamic body the world's gravity again whenever it
        // is added to the world.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setDamping(Damping(_drag), Damping(_angularDrag));
    using C = RigidbodyConstraints;
    b.setLinearFactor(AxisFactors(_constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    b.setAngularFactor(AxisFactors(_constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    if (_collisionDetection == CollisionDetectionMode::Continuous) {
        // Sweep when a step moves the body by more than half its thinnest size.
        b.setCcdMotionThreshold(_state->smallestHalfExtent);
        // The swept sphere must fit inside the body, or it would touch neighbours the body does
        // not. A box 0.2 thick has a half size of 0.1, so it sweeps a sphere of radius 0.05.
        b.setCcdSweptSphereRadius(_state->smallestHalfExtent * 0.5f);
    } else {
        // A threshold of 0 turns Bullet's sweep off.
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
    b.setSleepingThresholds(kSleepLinear, kSleepAngular);
    _state->proxy.dynamic = !_isKinematic;
}

void Rigidbody::Refresh() {
    if (_state && _state->world && _state->body) _state->world->RefreshBody(*this);
}

void Rigidbody::Read(SettingsReader& reader) {
    float mass = _mass;
    reader.Optional("mass", mass);
    // Written as a negation so that NaN fails too.
    if (!(mass > 0)) reader.Fail("mass", "must be above 0");
    _mass = mass;
    reader.Optional("isKinematic", _isKinematic);
    reader.Optional("useGravity", _useGravity);
    if (reader.Has("collisionDetection")) {
        std::string mode;
        reader.Field("collisionDetection", mode);
        if (mode == "Discrete") {
            _collisionDetection = CollisionDetectionMode::Discrete;
        } else if (mode == "Continuous") {
            _collisionDetection = CollisionDetectionMode::Continuous;
        } else {
            reader.Fail("collisionDetection",
                        "expected \"Discrete\" or \"Continuous\", got \"" + mode + "\"");
        }
    }
    float drag = _drag, angularDrag = _angularDrag;
    reader.Optional("drag", drag);
    reader.Optional("angularDrag", angularDrag);
    if (!ValidDrag(drag)) reader.Fail("drag", "must not be negative");
    if (!ValidDrag(angularDrag)) reader.Fail("angularDrag", "must not be negative");
    _drag = drag;
    _angularDrag = angularDrag;
    reader.Optional("velocity", _velocity);
    reader.Optional("angularVelocity", _angularVelocity);
    if (reader.Has("constraints")) {
        std::vector<std::string> names;
        reader.Field("constraints", names);
        // A given list replaces the earlier constraints, so an empty one clears them. Repeated
        // names do no harm: FreezePositionX with FreezeRotation gives 0x01 | 0x38 = 0x39.
        RigidbodyConstraints c = RigidbodyConstraints::None;
        for (const std::string& n : names) {
            try {
                c = c | ConstraintByName(n);
            } catch (const std::invalid_argument&) {
                reader.Fail("constraints", "unknown constraint \"" + n + "\"");
            }
        }
        _constraints = c;
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Instance().AddBody(*this);
}

void Rigidbody::OnDisable() {
    // Uses the recorded world rather than Instance(), which may have become a newer world since
    // OnEnable.
    if (_state && _state->world) _state->world->RemoveBody(*this);
}

}  // namespace Engine::Physics
