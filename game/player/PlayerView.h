// The character's body: applies the velocity its state machines set at every physics step (all
// three components, so gravity does not build up), turns the visual model, plays animation states
// and shows the charge and sword-wave effects.
//
// Scene settings: "_animator", "_collider", "_rigidbody", "_model" (the visual model's object)
// are required "#id" references; "_chargeFX" (an object), "_swordWaveFX" and "_dustFX" (particle
// systems) are optional.
#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "game/session/IPlayerView.h"

namespace Engine {
class GameObject;
namespace Anim {
class Animator;
}
namespace Physics {
class Collider;
class Rigidbody;
}  // namespace Physics
namespace Render {
class ParticleSystem;
}
}  // namespace Engine

namespace Brimvale::Player {

class PlayerView : public Engine::Component, public IPlayerView {
public:
    void Read(Engine::SettingsReader& reader) override;
    void FixedUpdate() override;
    void OnDestroy() override;

    Engine::Vector3 Position() const override;
    Engine::Vector3 RigidPosition() const override;
    Engine::Transform& Transform() const override;
    Engine::Vector3 Velocity() const override { return _velocity; }
    Engine::Vector3 ModelForward() const override;

    void SetVelocity(Engine::Vector3 velocity) override { _velocity = velocity; }
    void SetLookDir(Engine::Vector3 dir) override;
    void SetChargeFx(bool isVisible) override;
    void AttackFX() override;
    void Play(std::string_view animation) override;
    void SetJumpSpeedMul(float mul) override;
    void DisableCollider() override;
    void SetIsKinematic() override;

    /// The body's parts, as the scene settings of the same names (with a leading "_") give them.
    struct Parts {
        Engine::WeakRef<Engine::Anim::Animator> animator;
        Engine::WeakRef<Engine::Physics::Collider> collider;
        Engine::WeakRef<Engine::Physics::Rigidbody> rigidbody;
        Engine::Transform* model = nullptr;
        Engine::WeakRef<Engine::GameObject> chargeFX;
        Engine::WeakRef<Engine::Render::ParticleSystem> swordWaveFX;
        Engine::WeakRef<Engine::Render::ParticleSystem> dustFX;
    };
    /// For views built in code (the scene settings do this).
    void SetParts(const Parts& parts) { _parts = parts; }

private:
    Parts _parts;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Vector3 _velocity{0};
};

}  // namespace Brimvale::Player
