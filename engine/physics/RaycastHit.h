// What a ray cast found: the nearest collider along the ray.
#pragma once

#include "engine/core/Math.h"

namespace Engine::Physics {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    /// World-space point where the ray enters the collider.
    Vector3 point{0};
    /// Surface normal there, facing the ray's origin.
    Vector3 normal{0};
    /// From the ray's origin to `point`.
    float distance = 0;
};

}  // namespace Engine::Physics
