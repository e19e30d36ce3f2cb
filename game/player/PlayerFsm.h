// Drives the character during play: idles, runs in the joystick's direction, dashes and slashes a
// wave when the finger lifts while running, stands still for the super jump, stops when dead.
// Moves the body only through IPlayerView, which applies the velocity in the physics step.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "game/core/configs/PlayerConfig.h"
#include "game/player/PlayerFsmBase.h"

namespace Brimvale {
class RuntimeGameState;
}

namespace Brimvale::Player {

class IPlayerView;
class IPlayerController;

class PlayerFsm : public PlayerFsmBase, public Engine::Di::IInjectable {
public:
    /// Attack animations, by index; the slashes of a level play them from index 1 on, in turn.
    static constexpr const char* AttackAnimations[3] = {"Mutant Swiping", "Attack 1", "Fireball"};
    /// Seconds of game time from death to the fail screen.
    static constexpr double FailScreenDelay = 2.0;

    void Inject(Engine::Di::Container& container) override;
    /// For machines built in code; `state` (optional) hears when the fail screen is due.
    void Set(IPlayerView& view, IPlayerController& controller, const Configs::PlayerConfig& config,
             RuntimeGameState* state = nullptr);

    void StateTransitions() override;
    void StateTick() override;
    /// Transition(state, true).
    void Transition(EPlayerState state) override;
    /// A transition to the current state is skipped (no error, no action, no animation). Updates
    /// the controller's IsRunning, then plays the new state's animation when playAnim.
    void Transition(EPlayerState state, bool playAnim);

    void OnEnter_Attack() override;
    void OnEnter_SuperAttack() override;
    void OnEnter_Dead() override;
    void Dispose() override;

    /// The animation of the current state; in Attacking it advances to the next attack animation.
    /// Throws std::out_of_range ("state") in None.
    std::string GetAnimationStateName();
    /// Velocity 2 x DashDistance / DashTime along the model's facing, decelerating to rest in DashTime.
    void StartDash();
    void Stop();

    /// The joystick's direction on the ground plane, length at most 1 (zero without input).
    virtual Engine::Vector3 JoystickDir_3d() const;
    Engine::Vector2 JoystickDir_2d() const;
    bool HasSomeDir() const;

    float DashDeceleration() const { return _dashDeceleration; }

private:
    IPlayerView* _playerView = nullptr;
    IPlayerController* _playerController = nullptr;
    const Configs::PlayerConfig* _playerConfig = nullptr;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    int _attackAnimationVersion = 0;
    float _dashDeceleration = 0;
};

}  // namespace Brimvale::Player
