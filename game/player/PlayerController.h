// The character's logic as the rest of the game sees it: health, damage and death, the super jump
// and the start of the finish run. Owns no movement: it drives the player and finish state machines,
// which drive the view. One per level scene, made by the level container.
#pragma once

#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "game/session/IPlayerController.h"

namespace Brimvale {
class RuntimeGameState;
}

namespace Brimvale::Player {

class IPlayerView;
class PlayerFsm;
class FinishFsm;

class PlayerController : public IPlayerController,
                         public Engine::Di::IInjectable,
                         public Engine::Di::IInitializable,
                         public Engine::Di::IDisposable {
public:
    /// The level's view and state machines, and the run state (optional).
    void Inject(Engine::Di::Container& container) override;
    /// For controllers built in code; without a run state the charge effect stays off and a lost
    /// level is told to no one.
    void Set(IPlayerView& view, PlayerFsm& playerFsm, FinishFsm& finishFsm,
             RuntimeGameState* state = nullptr);

    /// Subscribes to the touch end (a slash while running) and to the super power's charged state
    /// (the charge effect), the current state included.
    void Initialize() override;
    void Dispose() override;

    Engine::Vector3 Position() const override;
    bool IsDead() const override;
    bool IsFinish() const override;
    bool CanStartSuperPowerJump() const override;
    void SuperPowerJumpStart() override;
    void SuperPowerJumpEnd() override;
    void TakeDamage(int damage) override;
    void StartFinishScene() override;

private:
    /// A full-circle wave at the character's ground position.
    void SpawnLandingWave();

    IPlayerView* _playerView = nullptr;
    PlayerFsm* _playerFsm = nullptr;
    FinishFsm* _finishFsm = nullptr;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Player
