/*
 * Velocity is stored, not applied at once: SetVelocity leaves a value that FixedUpdate gives to
 * the rigid body at each physics step, and it stays in force until another is set. The parts come
 * from Read or SetParts, and most are fetched through weak references at each use, so a call whose
 * part is absent does nothing. The model is a plain pointer tested for null alone, so its object
 * has to live as long as this view uses it.
 */
#include "game/player/PlayerView.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "game/core/SoundPlayer.h"

namespace Brimvale::Player {

using Engine::Vector3;

void PlayerView::Read(Engine::SettingsReader& reader) {
    reader.Reference("_animator", _parts.animator);
    reader.Reference("_collider", _parts.collider);
    reader.Reference("_rigidbody", _parts.rigidbody);
    reader.Reference("_model", _parts.model);
    reader.Optional("_chargeFX", _parts.chargeFX);
    reader.Optional("_swordWaveFX", _parts.swordWaveFX);
    reader.Optional("_dustFX", _parts.dustFX);
}

// A kinematic body is left alone, so after SetIsKinematic the stored velocity no longer moves it,
// though Velocity() still reports it.
void PlayerView::FixedUpdate() {
    Engine::Physics::Rigidbody* body = _parts.rigidbody.Get();
    if (body && !body->IsKinematic()) body->SetVelocity(_velocity);
}

void PlayerView::OnDestroy() {
    _lifetimeDisposables.Clear();
}

Vector3 PlayerView::Position() const {
    return transform().Position();
}

Vector3 PlayerView::RigidPosition() const {
    const Engine::Physics::Rigidbody* body = _parts.rigidbody.Get();
    return body ? body->transform().Position() : Position();
}

Engine::Transform& PlayerView::Transform() const {
    return transform();
}

// Scaled to length one, so (0, 0, 2) gives (0, 0, 1); a zero-length forward gives the +Z axis
// instead of a division by zero.
Vector3 PlayerView::ModelForward() const {
    const Vector3 f = _parts.model ? _parts.model->Forward() : transform().Forward();
    const float len = glm::length(f);
    return len > 0 ? f / len : Vector3(0, 0, 1);
}

void PlayerView::SetLookDir(Vector3 dir) {
    if (!_parts.model) return;
    const float len = glm::length(dir);
    // No facing for a zero direction, nor for one straight up or down.
    if (len < 1e-6f || std::abs(dir.y) / len > 0.9999f) return;
    // The direction may have any length: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    _parts.model->SetRotation(Engine::Math::LookRotation(dir / len, {0, 1, 0}));
}

void PlayerView::SetChargeFx(bool isVisible) {
    if (Engine::GameObject* fx = _parts.chargeFX.Get()) fx->SetActive(isVisible);
}

void PlayerView::AttackFX() {
    Engine::Render::ParticleSystem* fx = _parts.swordWaveFX.Get();
    // The effect is skipped while its object is inactive; the strike sound does not depend on it.
    if (fx && fx->gameObject().ActiveInHierarchy()) fx->Play(true);
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Strike);
}

void PlayerView::Play(std::string_view animation) {
    if (Engine::Anim::Animator* animator = _parts.animator.Get()) animator->Play(animation);
}

void PlayerView::SetJumpSpeedMul(float mul) {
    if (Engine::Anim::Animator* animator = _parts.animator.Get()) animator->SetFloat("Jump Speed Mul", mul);
}

void PlayerView::DisableCollider() {
    if (Engine::Physics::Collider* collider = _parts.collider.Get()) collider->SetEnabled(false);
}

void PlayerView::SetIsKinematic() {
    if (Engine::Physics::Rigidbody* body = _parts.rigidbody.Get()) body->SetIsKinematic(true);
}

}  // namespace Brimvale::Player
