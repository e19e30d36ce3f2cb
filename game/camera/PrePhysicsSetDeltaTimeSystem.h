// Scales the fixed time step just before the entity physics builds its world, so that the ragdolls
// slow down with the death slow motion; PostPhysicsResetDeltaTimeSystem puts the value back.
#pragma once

#include "engine/ecs/SystemBase.h"

namespace Brimvale::Controllers {

class PrePhysicsSetDeltaTimeSystem : public Engine::Ecs::SystemBase {
public:
    PrePhysicsSetDeltaTimeSystem();

    /// When true the step is the frame's (scaled) duration instead of the fixed time step.
    bool isRealTimeStep = false;
    /// Factor applied to the entity physics step; written by the death slow motion.
    static inline float timeScale = 1.0f;
    /// The fixed time step before this frame's change.
    float previousDeltaTime = 0;

protected:
    void OnUpdate() override;
};

}  // namespace Brimvale::Controllers
