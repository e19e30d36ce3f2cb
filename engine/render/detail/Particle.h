// One live particle. Position and velocity are in the emitter's simulation space (world, or the
// emitter's local space for local simulation).
#pragma once

#include "engine/core/Math.h"

namespace Engine::Render {

struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    Vector3 spinAxis{0, 0, 1};  // mesh particles turn about it; billboards about the view axis
    Color color{1, 1, 1, 1};    // start colour; colour over lifetime multiplies it
    float age = 0;
    float lifetime = 1;
    float size = 1;             // start size; size over lifetime multiplies it
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second

    /// Age over lifetime, 0 at birth and 1 at death.
    float NormalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

}  // namespace Engine::Render
