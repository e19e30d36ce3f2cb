/*
 * Translates game events into transitions of the player and finish state machines. Set must come
 * before Initialize, as the callbacks and queries use the view and machines without a null check.
 * A finger lift, a super jump and a fatal hit move the player machine; StartFinishScene parks it
 * in None and starts the finish machine. Both kinds of jump land through SuperPowerJumpEnd, which
 * tells them apart by the player machine's state.
 */
#include "game/player/PlayerController.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "game/core/SoundPlayer.h"
#include "game/player/FinishFsm.h"
#include "game/player/InputController.h"
#include "game/player/PlayerFsm.h"
#include "game/session/IPlayerView.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

namespace Brimvale::Player {

void PlayerController::Inject(Engine::Di::Container& container) {
    Set(container.Resolve<IPlayerView>(), container.Resolve<PlayerFsm>(), container.Resolve<FinishFsm>(),
        container.TryResolve<RuntimeGameState>());
}

void PlayerController::Set(IPlayerView& view, PlayerFsm& playerFsm, FinishFsm& finishFsm,
                           RuntimeGameState* state) {
    _playerView = &view;
    _playerFsm = &playerFsm;
    _finishFsm = &finishFsm;
    _runtimeGameState = state;
}

void PlayerController::Initialize() {
    if (Controllers::InputController* input = Controllers::InputController::Instance()) {
        _lifetimeDisposables += input->OnTouchEnd.Subscribe([this] {
            // Lifts in other states are ignored. InputController::HideJoystick raises the same
            // signal, so hiding the joystick also makes a running character slash.
            if (_playerFsm->State() == EPlayerState::Running) _playerFsm->Transition(EPlayerState::Attacking);
        });
    } else {
        Engine::Log::Warning("no input controller: the character cannot slash", "Player", "PlayerController");
    }
    // Subscribe hands over the current state at once, so a level that starts charged shows the effect.
    if (_runtimeGameState) {
        _lifetimeDisposables += _runtimeGameState->IsSuperPowerCharged.Subscribe(
            [this](bool charged) { _playerView->SetChargeFx(charged); });
        _lifetimeDisposables +=
            _runtimeGameState->OnLevelStarted.Subscribe([this] { IsLevelStarted = true; });
    } else {
        _playerView->SetChargeFx(false);
        // Nobody will ever start it: a controller built alone plays at once.
        IsLevelStarted = true;
    }
}

void PlayerController::Dispose() {
    // The callbacks capture this, so they must be gone before the controller is.
    _lifetimeDisposables.Clear();
}

Engine::Vector3 PlayerController::Position() const {
    return _playerView->Position();
}

bool PlayerController::IsDead() const {
    return _playerFsm->State() == EPlayerState::Dead;
}

bool PlayerController::IsFinish() const {
    return _finishFsm->State() != EPlayerFinishState::None;
}

bool PlayerController::CanStartSuperPowerJump() const {
    const EPlayerState s = _playerFsm->State();
    // None is refused because StartFinishScene leaves the player machine there for the finish run.
    return s != EPlayerState::None && s != EPlayerState::Dead;
}

void PlayerController::SuperPowerJumpStart() {
    _playerFsm->Transition(EPlayerState::SuperAttack);
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Leap);
    OnSuperPowerJump.Raise();
}

void PlayerController::SuperPowerJumpEnd() {
    const EPlayerState s = _playerFsm->State();
    // A character killed during the jump lands without a wave and stays dead.
    if (s == EPlayerState::Dead) return;
    if (s == EPlayerState::SuperAttack) {
        SpawnLandingWave();
        // The landing animation plays on.
        _playerFsm->Transition(EPlayerState::Idle, false);
        return;
    }
    // The finish jump's landing: the finish wave fixes the radius before the wave goes off.
    _finishFsm->Transition(EPlayerFinishState::Wave);
    SpawnLandingWave();
}

void PlayerController::SpawnLandingWave() {
    const Engine::Vector3 pos = Position();
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Land);
    if (Waves::WavesManager* waves = Waves::WavesManager::Instance())
        waves->SpawnWave({pos.x, pos.z}, std::nullopt);
    else
        Engine::Log::Warning("no waves manager: the landing makes no wave", "Player", "PlayerController");
}

void PlayerController::TakeDamage(int damage) {
    // The menu is still up: the character is out of play.
    if (!IsLevelStarted.Value() || _playerFsm->State() == EPlayerState::Dead) return;
    // Health may go below zero: 1 left and 3 damage gives -2, which the test below also counts as
    // death.
    HealthCur = HealthCur.Value() - damage;
    if (Engine::Trace::Enabled()) Engine::Trace::Emit("player_damaged", {{"health", HealthCur.Value()}});
    if (HealthCur.Value() > 0) return;
    // Raised before the transition, so its handlers still see IsDead() as false.
    if (_runtimeGameState) _runtimeGameState->OnLevelLost.Raise();
    _playerFsm->Transition(EPlayerState::Dead);
}

void PlayerController::StartFinishScene() {
    // The false is required: playing an animation for None would make GetAnimationStateName throw.
    // In None the player machine's ticks leave velocity and facing alone, so they do not compete
    // with the finish machine.
    _playerFsm->Transition(EPlayerState::None, false);
    _finishFsm->Transition(EPlayerFinishState::GoToJumpPoint);
}

}  // namespace Brimvale::Player
