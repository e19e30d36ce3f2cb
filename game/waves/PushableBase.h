// Base of every scene component a wave can push (enemies, props, coins).
#pragma once

#include "engine/scene/Component.h"
#include "game/waves/PushCommand.h"

namespace Brimvale::Waves {

class PushableBase : public Engine::Component {
public:
    /// Called by the waves manager for every frame in which a live wave reaches this object; the
    /// receiver decides from the command's SpawnTime whether it has already taken this wave.
    virtual void ApplyWaveImpulse(PushCommand command) = 0;
};

}  // namespace Brimvale::Waves
