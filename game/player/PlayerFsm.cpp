/*
 * Turns the joystick vector into body velocity, facing and animation. StateTransitions switches
 * between idling and running by the input, and StateTick applies the motion of the current state;
 * slashes, super jumps, death and the finish run arrive as Transition calls from PlayerController.
 * Entering an attack sets the dash's speed and deceleration, and later ticks brake it. Transition
 * also keeps the controller's IsRunning in step, so state changes must go through it.
 */
#include "game/player/PlayerFsm.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/rx/Scheduler.h"
#include "game/player/InputController.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

namespace Brimvale::Player {

using Engine::Vector2;
using Engine::Vector3;

void PlayerFsm::Inject(Engine::Di::Container& container) {
    Set(container.Resolve<IPlayerView>(), container.Resolve<IPlayerController>(),
        container.Resolve<Configs::PlayerConfig>(), container.TryResolve<RuntimeGameState>());
}

void PlayerFsm::Set(IPlayerView& view, IPlayerController& controller, const Configs::PlayerConfig& config,
                    RuntimeGameState* state) {
    // Only addresses are kept, so the view, controller and config must outlive their use here.
    _playerView = &view;
    _playerController = &controller;
    _playerConfig = &config;
    _runtimeGameState = state;
}

Vector3 PlayerFsm::JoystickDir_3d() const {
    const Controllers::InputController* input = Controllers::InputController::Instance();
    return input ? input->JoystickDir() : Vector3(0);
}

Vector2 PlayerFsm::JoystickDir_2d() const {
    Vector3 d = JoystickDir_3d();
    return {d.x, d.z};
}

bool PlayerFsm::HasSomeDir() const {
    // Filters out slight pushes: (0.05, 0) counts as no direction, while (0.3, 0.4), of length
    // 0.5, counts.
    return glm::length(JoystickDir_2d()) > 0.1f;
}

void PlayerFsm::StateTransitions() {
    switch (State()) {
        case EPlayerState::Idle:
        case EPlayerState::Running:
            // Asking for the current state does nothing, so repeating this does not restart the
            // run animation.
            Transition(HasSomeDir() ? EPlayerState::Running : EPlayerState::Idle);
            break;
        case EPlayerState::Attacking:
            // The slash has no timeout here: once the dash has braked, the character stays in
            // Attacking until steered again or moved on from outside.
            if (HasSomeDir()) Transition(EPlayerState::Running);
            break;
        default:
            break;
    }
}

void PlayerFsm::StateTick() {
    const EPlayerState state = State();
    const bool hasDir = HasSomeDir();
    // Idle stops the body too: a joystick eased back into its centre zone without lifting would
    // otherwise leave the character sliding at the last running velocity.
    if (state == EPlayerState::Dead || state == EPlayerState::Idle) {
        Stop();
    } else if (state == EPlayerState::Running && hasDir) {
        // Not normalised: the running speed follows how far the joystick is pushed.
        _playerView->SetVelocity(JoystickDir_3d() * _playerConfig->Speed);
    }
    if ((state == EPlayerState::Idle || state == EPlayerState::Running) && hasDir)
        _playerView->SetLookDir(JoystickDir_3d());
    if (state == EPlayerState::Attacking) {
        // The speed is read back from the view and aimed along the model's facing. The clamp keeps
        // the last braking step from reversing the body: 0.3 minus 0.48 gives 0.
        const float s = glm::length(_playerView->Velocity());
        _playerView->SetVelocity(_playerView->ModelForward() *
                                 std::max(0.0f, s - _dashDeceleration * Engine::Time::deltaTime()));
    }
}

void PlayerFsm::Transition(EPlayerState state) {
    Transition(state, true);
}

void PlayerFsm::Transition(EPlayerState state, bool playAnim) {
    const EPlayerState from = State();
    if (state == from) return;
    PlayerFsmBase::SimpleFsmBase::Transition(state);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("player_state", {{"from", ToString(from)}, {"to", ToString(State())}});
    _playerController->IsRunning = State() == EPlayerState::Running;
    if (!playAnim) return;
    // Kept in a variable because a second call would advance the attack animation again.
    const std::string animation = GetAnimationStateName();
    _playerView->Play(animation);
    // The swing's effect and sound go with the slash's wave, at the lift, whatever comes after
    // (a new touch soon after turns the swing into a run at once).
    if (State() == EPlayerState::Attacking) {
        _playerView->AttackFX();
        if (Engine::Trace::Enabled()) Engine::Trace::Emit("slash_fx", {{"attack", animation}});
    }
}

std::string PlayerFsm::GetAnimationStateName() {
    switch (State()) {
        case EPlayerState::Idle:
            return "Idle";
        case EPlayerState::Running:
            return "Run";
        case EPlayerState::Attacking:
            // Starting from 0, successive slashes use indices 1, 2, 0, 1; a transition with
            // playAnim false does not advance the count.
            _attackAnimationVersion = (_attackAnimationVersion + 1) % 3;
            return AttackAnimations[_attackAnimationVersion];
        case EPlayerState::SuperAttack:
            return "Jump Attack";
        case EPlayerState::Dead:
            return "Death";
        case EPlayerState::None:
            break;
    }
    throw std::out_of_range("state");
}

void PlayerFsm::StartDash() {
    const float d = _playerConfig->DashDistance, t = _playerConfig->DashTime;
    // A dash of zero time would divide by zero: no dash then.
    _dashDeceleration = t > 0 ? 2 * d / (t * t) : 0;
    // Braking evenly from 2d/t to rest covers d: with DashDistance 3 and DashTime 0.5 the
    // deceleration is 6 / 0.25 = 24 and the starting speed 12, which averages 6 over half a
    // second.
    _playerView->SetVelocity(_playerView->ModelForward() * (t * _dashDeceleration));
}

void PlayerFsm::Stop() {
    _playerView->SetVelocity(Vector3(0));
}

void PlayerFsm::OnEnter_Attack() {
    StartDash();
    const Vector3 pos = _playerView->Position();
    // Normalised by hand: a zero joystick vector stays a zero direction.
    const Vector2 dir2 = JoystickDir_2d();
    const float len = glm::length(dir2);
    // (0.3, 0.4) becomes (0.6, 0.8), so the strength of the push does not reach the wave. A zero
    // direction is still passed as a direction, unlike the nullopt of a landing's full circle.
    const Vector2 dir = len > 0 ? dir2 / len : Vector2(0);
    if (Waves::WavesManager* waves = Waves::WavesManager::Instance())
        waves->SpawnWave({pos.x, pos.z}, dir);
    else
        Engine::Log::Warning("no waves manager: the slash makes no wave", "Player", "PlayerFsm");
    _playerController->OnWave.Raise();
}

void PlayerFsm::OnEnter_SuperAttack() {
    Stop();
}

void PlayerFsm::OnEnter_Dead() {
    Stop();
    Engine::Trace::Emit("player_died");
    // The bag holds the pending delay, so Dispose cancels a callback that would otherwise use this
    // after the level is gone.
    _lifetimeDisposables += Engine::Scheduler::Delay(FailScreenDelay, [this] {
        if (_runtimeGameState) _runtimeGameState->OnFailScreenDue.Raise();
    });
}

void PlayerFsm::Dispose() {
    _lifetimeDisposables.Clear();
}

}  // namespace Brimvale::Player
