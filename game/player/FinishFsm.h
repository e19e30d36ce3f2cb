// Takes the character over for the finish run: runs it with the collider off straight at the
// finish area's jump point, leaps it along an arc onto the landing platform in time with the jump
// animation, and on the landing enters the final wave and completes the level 2 s of game time
// later. Idle in None until PlayerController::StartFinishScene.
#pragma once

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/tween/Handle.h"
#include "game/core/configs/FinishConfig.h"
#include "game/core/configs/PlayerConfig.h"
#include "game/player/FinishFsmBase.h"

namespace Brimvale::Player {

class IFinishArea;
class IPlayerView;
class IPlayerController;

class FinishFsm : public FinishFsmBase, public Engine::Di::IInjectable {
public:
    /// Below this distance from the jump point the run turns into the jump.
    static constexpr float JumpDistance = 4.0f;
    /// Seconds of game time from the final wave to the level's completion.
    static constexpr double CompleteLevelDelay = 2.0;

    void Inject(Engine::Di::Container& container) override;
    /// For machines built in code; config may be null (a jump of default timing), finishArea null
    /// (no finish area: the run stands still).
    void Set(IPlayerView& view, IPlayerController& controller, const Configs::FinishConfig* config,
             IFinishArea* finishArea = nullptr);
    /// The player configuration, whose speed the run to the jump point takes (none: it stands).
    void SetPlayerConfig(const Configs::PlayerConfig* config) { _playerConfig = config; }

    /// The jump point minus the body's position (zero without a finish area), and its length.
    Engine::Vector3 JumpPointDelta() const;
    float JumpPointDist() const;

    void StateTransitions() override;
    void StateTick() override;
    /// The base's transition, traced as finish_state.
    void Transition(EPlayerFinishState state) override;

    void OnEnter_GoToJumpPoint() override;
    void OnEnter_Jump() override;
    void OnEnter_Wave() override;
    void Dispose() override;

    /// Where the jump lands: past the landing point (where it will be at the landing), along the
    /// line from the body, by what the run fell short of the switch distance.
    static Engine::Vector3 LandingTarget(Engine::Vector3 landingPoint, Engine::Vector3 bodyPosition,
                                         float jumpPointDist);
    /// The running jump tween (empty when none runs).
    const Engine::Tween::Handle& JumpTween() const { return _sequence; }

private:
    float RunSpeed() const;

    IPlayerView* _playerView = nullptr;
    IPlayerController* _playerController = nullptr;
    IFinishArea* _finishArea = nullptr;
    const Configs::FinishConfig* _finishConfig = nullptr;
    const Configs::PlayerConfig* _playerConfig = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Tween::Handle _sequence;
};

}  // namespace Brimvale::Player
