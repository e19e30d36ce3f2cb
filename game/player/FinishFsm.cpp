#include "game/player/FinishFsm.h"

#include "engine/di/Container.h"
#include "game/player/IPlayerController.h"
#include "game/player/IPlayerView.h"

namespace Brimvale::Player {

void FinishFsm::Inject(Engine::Di::Container& container) {
    Set(container.Resolve<IPlayerView>(), container.Resolve<IPlayerController>(),
        container.TryResolve<Configs::FinishConfig>());
}

void FinishFsm::Set(IPlayerView& view, IPlayerController& controller, const Configs::FinishConfig* config) {
    _playerView = &view;
    _playerController = &controller;
    _finishConfig = config;
}

void FinishFsm::OnEnter_GoToJumpPoint() {
    // The run to the jump pad collides with nothing.
    _playerView->DisableCollider();
    _playerView->Play("Run");
}

void FinishFsm::OnEnter_Jump() {
    _playerView->SetLookDir({0, 0, 1});
    _playerView->SetVelocity(Engine::Vector3(0));
    _playerView->SetIsKinematic();
    // The whole jump, wind-up included, so that the animation ends when the flight does.
    const float d = _finishConfig ? _finishConfig->JumpDuration : 1.0f;
    const float p = _finishConfig ? _finishConfig->JumpDelay : 0.0f;
    const float t = p < 1 ? d / (1 - p) : d;
    if (t > 0) _playerView->SetJumpSpeedMul(1 / t);
    _playerView->Play("Jump Attack");
    _playerController->OnFinishJump.Raise();
}

void FinishFsm::OnEnter_Wave() {
    _playerController->OnFinishWave.Raise();
}

}  // namespace Brimvale::Player
