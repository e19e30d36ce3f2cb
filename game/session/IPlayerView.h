// The character's body as its state machines drive it: rigid body, collider, visual model,
// animation player and effects.
#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Brimvale::Player {

class IPlayerView {
public:
    virtual ~IPlayerView() = default;

    /// The view's transform position.
    virtual Engine::Vector3 Position() const = 0;
    /// The rigid body's position.
    virtual Engine::Vector3 RigidPosition() const = 0;
    /// The view's transform, for followers and tweens.
    virtual Engine::Transform& Transform() const = 0;
    /// The velocity last set with SetVelocity.
    virtual Engine::Vector3 Velocity() const = 0;
    /// The facing direction of the visual model (unit length, on the ground plane when upright).
    virtual Engine::Vector3 ModelForward() const = 0;

    /// Stores the velocity that the body takes at every physics step (all three components).
    virtual void SetVelocity(Engine::Vector3 velocity) = 0;
    /// Turns the model to face dir, with the world's up as up; a zero dir leaves it as it is.
    virtual void SetLookDir(Engine::Vector3 dir) = 0;
    /// Shows or hides the effect of a charged super power.
    virtual void SetChargeFx(bool isVisible) = 0;
    /// Plays the sword-wave effect and the strike's sound (the state machine, as a slash starts).
    virtual void AttackFX() = 0;
    /// Switches the animation player to the named state.
    virtual void Play(std::string_view animation) = 0;
    /// Sets the jump animation's speed factor (the "Jump Speed Mul" parameter).
    virtual void SetJumpSpeedMul(float mul) = 0;
    /// Switches the body's collider off.
    virtual void DisableCollider() = 0;
    /// Makes the rigid body kinematic.
    virtual void SetIsKinematic() = 0;

protected:
    IPlayerView() = default;
};

}  // namespace Brimvale::Player
