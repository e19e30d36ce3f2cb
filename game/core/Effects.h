// One-shot effects of the game's events: particle bursts (hit sparks, dust), played where they
// happen in the scene of the object that caused them, and shakes of the main camera. A missing or
// broken effect file warns once and plays nothing: a look never stops the game.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Brimvale::Utilities {

class Effects {
public:
    static constexpr const char* kHitSparks = "HitSparks";
    static constexpr const char* kDust = "Dust";

    /// Plays "particles/<effect>.json" once at `position` in the scene of `cause`.
    static void Burst(const Engine::GameObject& cause, const std::string& effect, Engine::Vector3 position);
    /// Shakes the main camera by `amplitude` (world units) for `seconds` of real time, fading out;
    /// a weaker shake does not cut a stronger one short.
    static void ShakeCamera(float amplitude, float seconds);
};

}  // namespace Brimvale::Utilities
