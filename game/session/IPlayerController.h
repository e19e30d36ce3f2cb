// The player's character as the rest of the game sees it: health, death, the super jump, the start
// of the finish run, and the signals that mark its waves and finish jump.
#pragma once

#include "engine/core/Math.h"
#include "engine/rx/ObservableValue.h"
#include "engine/rx/Signal.h"

namespace Brimvale::Player {

class IPlayerController {
public:
    virtual ~IPlayerController() = default;

    /// Raised when the finish jump starts.
    Engine::Signal<> OnFinishJump;
    /// Raised when the finish wave goes off.
    Engine::Signal<> OnFinishWave;
    /// Raised after every slash wave (not after the super jump's or the finish's landing wave).
    Engine::Signal<> OnWave;
    /// Raised when a super jump starts (the camera pulls out for it).
    Engine::Signal<> OnSuperPowerJump;

    /// Current health: starts at 10 with every level and only goes down (it may go below 0).
    Engine::ObservableValue<int> HealthCur{10};
    /// Maximum health: 10, never changed.
    Engine::ObservableValue<int> HealthMax{10};
    /// True while the player state machine is in Running.
    Engine::ObservableValue<bool> IsRunning{false};
    /// True once the player has started the level (the main menu's tap; level 0 at its load):
    /// before that nothing in the level may notice or hurt the character.
    Engine::ObservableValue<bool> IsLevelStarted{false};

    /// The view's position.
    virtual Engine::Vector3 Position() const = 0;
    /// The player state machine is in Dead.
    virtual bool IsDead() const = 0;
    /// The finish run has started (the finish state machine is not in None).
    virtual bool IsFinish() const = 0;

    /// Whether a super jump may start now: false during the finish run and after death.
    virtual bool CanStartSuperPowerJump() const = 0;
    /// Starts a super jump ("Jump Attack") and raises OnSuperPowerJump.
    virtual void SuperPowerJumpStart() = 0;
    /// The landing of a jump (super jump or finish jump): spawns a full-circle wave.
    virtual void SuperPowerJumpEnd() = 0;
    /// Loses health; at 0 or below the character dies. Ignored once dead.
    virtual void TakeDamage(int damage) = 0;
    /// Hands the character over to the finish run.
    virtual void StartFinishScene() = 0;

protected:
    IPlayerController() = default;
};

}  // namespace Brimvale::Player
