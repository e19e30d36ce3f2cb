/*
 * Drives the player's finish run: steers the body to the jump point, sends it through a tweened
 * jump towards the landing platform, and completes the level after a delay once the Wave state is
 * entered. StateTick and StateTransitions act only in GoToJumpPoint; the entry handlers do the
 * work of the other states. Inject or Set must come first, because the view and controller are
 * used unchecked, while the finish area and the configurations may be null.
 */
#include "game/player/FinishFsm.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/SoundPlayer.h"
#include "game/player/IFinishArea.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"

namespace Brimvale::Player {

using Engine::Vector3;

void FinishFsm::Inject(Engine::Di::Container& container) {
    Set(container.Resolve<IPlayerView>(), container.Resolve<IPlayerController>(),
        container.TryResolve<Configs::FinishConfig>(), container.TryResolve<IFinishArea>());
    _playerConfig = container.TryResolve<Configs::PlayerConfig>();
}

void FinishFsm::Set(IPlayerView& view, IPlayerController& controller, const Configs::FinishConfig* config,
                    IFinishArea* finishArea) {
    _playerView = &view;
    _playerController = &controller;
    _finishConfig = config;
    _finishArea = finishArea;
}

Vector3 FinishFsm::JumpPointDelta() const {
    return _finishArea ? _finishArea->JumpPoint() - _playerView->RigidPosition() : Vector3(0);
}

float FinishFsm::JumpPointDist() const {
    return glm::length(JumpPointDelta());
}

float FinishFsm::RunSpeed() const {
    // Set does not supply the player record. Without one the speed is 0 and the finish run does
    // not advance.
    return _playerConfig ? _playerConfig->Speed : 0.0f;
}

void FinishFsm::StateTransitions() {
    // With no finish area the distance reads as 0, which would pass for arrival, so the area is
    // checked as well.
    if (State() == EPlayerFinishState::GoToJumpPoint && _finishArea && JumpPointDist() < JumpDistance)
        Transition(EPlayerFinishState::Jump);
}

void FinishFsm::StateTick() {
    if (State() != EPlayerFinishState::GoToJumpPoint || !_finishArea) return;
    const Vector3 delta = JumpPointDelta();
    const float dist = glm::length(delta);
    // Exactly on the jump point there is no direction to take, and the division below would yield
    // NaN.
    if (dist <= 0) return;
    const Vector3 dir = delta / dist;
    // One physics step never carries the body past the jump point.
    const float step = Engine::Time::fixedDeltaTime();
    // With 0.1 units left and a step of 0.02 s the cap is 5 units per second, so a run speed of 8
    // drops to 5. A zero step leaves the speed uncapped instead of dividing by zero.
    const float speed = step > 0 ? std::min(RunSpeed(), dist / step) : RunSpeed();
    _playerView->SetLookDir(dir);
    _playerView->SetVelocity(dir * speed);
}

void FinishFsm::Transition(EPlayerFinishState state) {
    // Read before the base call, which changes the state.
    const EPlayerFinishState from = State();
    FinishFsmBase::SimpleFsmBase::Transition(state);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("finish_state", {{"from", ToString(from)}, {"to", ToString(State())}});
}

void FinishFsm::OnEnter_GoToJumpPoint() {
    // The run to the jump pad collides with nothing.
    _playerView->DisableCollider();
    _playerView->Play("Run");
    if (!_finishArea)
        Engine::Log::Warning("no finish area in the level: the finish run has nowhere to go", "Player",
                             "FinishFsm");
}

// The jump starts somewhere inside JumpDistance, not on the jump point itself. The target is moved
// past the landing point, away from the body, by the part already covered: if JumpDistance were 1
// and 0.8 remained, it would lie 0.2 further on. A body already at the landing point gives no
// direction, so the point is returned unchanged.
Vector3 FinishFsm::LandingTarget(Vector3 landingPoint, Vector3 bodyPosition, float jumpPointDist) {
    const Vector3 away = landingPoint - bodyPosition;
    const float len = glm::length(away);
    if (len <= 0) return landingPoint;
    return landingPoint + away / len * (JumpDistance - jumpPointDist);
}

void FinishFsm::OnEnter_Jump() {
    _playerView->SetLookDir({0, 0, 1});
    // The leftover run velocity is cleared before the body turns kinematic, leaving its movement
    // to the tween alone.
    _playerView->SetVelocity(Vector3(0));
    _playerView->SetIsKinematic();
    // The whole jump, wind-up included, so that the animation ends when the flight does.
    const float d = _finishConfig ? _finishConfig->JumpDuration : 1.0f;
    const float p = _finishConfig ? _finishConfig->JumpDelay : 0.0f;
    const float h = _finishConfig ? _finishConfig->JumpHeight : 0.0f;
    // JumpDelay is the wind-up's share of the whole jump, and JumpDuration covers the flight
    // alone. With d = 1.2 and p = 0.25, t is 1.6: a wind-up of 0.4, then the flight, at an
    // animation speed of 0.625. A share of 1 or more would divide by zero or turn negative, so t
    // falls back to d.
    const float t = p < 1 ? d / (1 - p) : d;
    if (t > 0) _playerView->SetJumpSpeedMul(1 / t);
    _playerView->Play("Jump Attack");
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Leap);
    if (_finishArea) {
        // The landing platform may still be flying in: aim where it will be when the flight ends.
        const float flight = t * p + d;
        const Vector3 target =
            LandingTarget(_finishArea->LandingPointIn(flight), _playerView->Position(), JumpPointDist());
        if (Engine::Trace::Enabled()) {
            const Level::PlatformBounds platform = _finishArea->LandingPlatformAtRest();
            Engine::Trace::Emit("finish_jump",
                                {{"target", {target.x, target.y, target.z}},
                                 {"duration", d},
                                 {"platform", {platform.center.x, platform.center.y, platform.center.z}},
                                 {"platformSize", {platform.size.x, platform.size.y, platform.size.z}}});
        }
        _sequence = Engine::Tween::Jump(_playerView->Transform(), target, h, 1, d);
        _sequence.SetDelay(t * p).OnComplete([this] {
            // The flight is over, so the handle is dropped and a later Dispose finds no old tween
            // to kill.
            _sequence.Reset();
            const Vector3 pos = _playerView->Position();
            Engine::Trace::Emit("finish_landed", {{"pos", {pos.x, pos.y, pos.z}}});
        });
    }
    // Raised at the start of the wind-up, not at take-off, and also when there is no finish area
    // and so no flight.
    _playerController->OnFinishJump.Raise();
}

void FinishFsm::OnEnter_Wave() {
    _playerController->OnFinishWave.Raise();
    // Kept in the bag so that Dispose can cancel it; the finish area is looked at only when the
    // delay has run out.
    _lifetimeDisposables += Engine::Scheduler::Delay(CompleteLevelDelay, [this] {
        if (_finishArea) _finishArea->CompleteLevel();
    });
}

// Has to run before this object goes, because both the landing callback and the delayed level
// completion capture this.
void FinishFsm::Dispose() {
    _sequence.Kill();
    _sequence.Reset();
    _lifetimeDisposables.Clear();
}

}  // namespace Brimvale::Player
