// A rigid body: makes its object, and the colliders under it up to the next Rigidbody, one moving
// body of the physics world. A dynamic body is moved by the simulation and writes its world pose
// back to its transform after every step; moving its transform by hand teleports it. A kinematic
// body follows its transform, pushes dynamic bodies out of its way and is pushed by nothing. The
// centre of mass is the centre of its colliders' volume; the body is uniformly dense.
//
// Scene settings: "mass" (above 0, default 1), "isKinematic" (false), "useGravity" (true),
// "collisionDetection": "Discrete" | "Continuous", "drag" (0), "angularDrag" (0.05),
// "velocity" and "angularVelocity" [x, y, z] (0), "constraints": a list of "FreezePositionX"
// ... "FreezeRotationZ", "FreezePosition", "FreezeRotation".
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine::Physics {

class PhysicsWorld;
struct BodyState;

enum class CollisionDetectionMode {
    /// Tests overlaps at the end of each step; a small fast body can pass through a thin wall.
    Discrete,
    /// Sweeps fast bodies along their motion, so they stop at what lies in their way. Works for
    /// bodies of one collider; a body of several colliders is tested as Discrete.
    Continuous,
};

/// Axes along which the simulation may not move or turn the body (world axes).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0x07,
    FreezeRotation = 0x38,
    FreezeAll = 0x3f,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    /// Linear velocity of the centre of mass, metres per second.
    Vector3 Velocity() const;
    /// Replaces the velocity (wakes the body). Ignored by a kinematic body, which moves as its
    /// transform does.
    void SetVelocity(Vector3 velocity);
    /// Radians per second about world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    CollisionDetectionMode CollisionDetection() const { return _collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode mode);
    /// Velocity decays as e^(-drag x seconds). Throws std::invalid_argument ("drag") when negative.
    float Drag() const { return _drag; }
    RigidbodyConstraints Constraints() const { return _constraints; }

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    /// Gives the Bullet body this component's mass, mode, gravity, damping, axes and sweep.
    void ApplySettings();
    /// As ApplySettings, for changes that need the body taken out of the world and put back.
    void Refresh();

    std::unique_ptr<BodyState> _state;  // while registered with a world
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Discrete;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // The motion while the body is not in a world (given to Bullet when it is).
    Vector3 _velocity{0};
    Vector3 _angularVelocity{0};
};

}  // namespace Engine::Physics
