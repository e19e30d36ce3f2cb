// Entry point for scene code that wants a ragdoll; the ragdoll spawn system takes the requests.
#pragma once

#include <string>

#include "engine/rx/Signal.h"
#include "game/enemies/RagdollSpawnCommand.h"

namespace Brimvale::Ragdolls {

/// A ragdoll is at rest once every limb moves slower than this (m/s, rad/s)...
inline constexpr float kRestSpeed = 0.15f;
inline constexpr float kRestSpin = 0.8f;
/// ... or, whatever it does, this long (s of game time) after it fell.
inline constexpr double kRestLatest = 3.0;

class RagdollSpawner {
public:
    static Engine::Signal<RagdollSpawnCommand>& OnSpawnRagdoll();
    /// rotationY in degrees: the Euler Y angle of the dead enemy's root; `object` names it.
    static void SpawnRagdoll(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse,
                             const std::string& object = {});
};

}  // namespace Brimvale::Ragdolls
