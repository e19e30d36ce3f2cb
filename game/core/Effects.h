// One-shot effects of the game's events: particle bursts (hit sparks, dust), played where they
// happen in the scene of the object that caused them, and shakes of the main camera. A missing or
// broken effect file warns once and plays nothing: a look never stops the game.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace Brimvale::Utilities {

class Effects {
public:
    static constexpr const char* kHitSparks = "HitSparks";
    static constexpr const char* kDust = "Dust";
    static constexpr const char* kSplash = "Splash";

    /// Plays "particles/<effect>.json" once at `position` in the scene of `cause`.
    static void Burst(const Engine::GameObject& cause, const std::string& effect, Engine::Vector3 position);
    /// The same in `scene`; `who` names the cause in a warning.
    static void Burst(Engine::Scene& scene, const std::string& effect, Engine::Vector3 position,
                      const std::string& who);
    /// Makes the bursts of play wait in `scene` (a level), as many of each as play at once in a
    /// busy moment, so that the events of play make no objects.
    static void Prepare(Engine::Scene& scene);
    /// `object` went under the sea at `where` (its X and Z; the splash rises from the surface):
    /// the splash, its sound and the trace's `splash` (`object`, `pos`).
    static void Splash(Engine::Scene& scene, const std::string& object, Engine::Vector3 where);
    /// Shakes the main camera by `amplitude` (world units) for `seconds` of real time, fading out;
    /// a weaker shake does not cut a stronger one short.
    static void ShakeCamera(float amplitude, float seconds);
};

}  // namespace Brimvale::Utilities
