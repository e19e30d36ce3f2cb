// The player state machine's base: starts in Idle, runs the slash, super jump and death handlers
// on entering their states, and is ticked and disposed by the level container.
#pragma once

#include "engine/di/Interfaces.h"
#include "game/core/SimpleFsmBase.h"
#include "game/player/EPlayerState.h"

namespace Brimvale::Player {

class PlayerFsmBase : public Utilities::SimpleFsmBase<EPlayerState>,
                      public Engine::Di::ITickable,
                      public Engine::Di::IDisposable {
public:
    EPlayerState DefaultState() const override { return EPlayerState::Idle; }
    /// The level container's per-frame tick is the machine's tick.
    void Tick() override { SimpleFsmBase::Tick(); }
    void Dispose() override {}

    virtual void OnEnter_Attack() = 0;
    virtual void OnEnter_SuperAttack() = 0;
    virtual void OnEnter_Dead() = 0;

protected:
    PlayerFsmBase();
};

}  // namespace Brimvale::Player
