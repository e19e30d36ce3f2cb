// The finish run state machine's base: idle in None until the finish run starts, runs the run,
// jump and wave handlers on entering their states, and is ticked and disposed by the level container.
#pragma once

#include "engine/di/Interfaces.h"
#include "game/core/SimpleFsmBase.h"
#include "game/player/EPlayerFinishState.h"

namespace Brimvale::Player {

class FinishFsmBase : public Utilities::SimpleFsmBase<EPlayerFinishState>,
                      public Engine::Di::ITickable,
                      public Engine::Di::IDisposable {
public:
    /// The level container's per-frame tick is the machine's tick.
    void Tick() override { SimpleFsmBase::Tick(); }
    void Dispose() override {}

    virtual void OnEnter_GoToJumpPoint() = 0;
    virtual void OnEnter_Jump() = 0;
    virtual void OnEnter_Wave() = 0;

protected:
    FinishFsmBase();
};

}  // namespace Brimvale::Player
