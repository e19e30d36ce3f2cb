// A request for a ragdoll: where the dead enemy stood, which way it faced and the wave's impulse.
#pragma once

#include "engine/core/Math.h"

namespace Brimvale::Ragdolls {

struct RagdollSpawnCommand {
    Engine::Vector3 Position{0};
    /// About the vertical axis only: (0, sin(a/2), 0, cos(a/2)).
    Engine::Quaternion Rotation{1, 0, 0, 0};
    Engine::Vector3 Impulse{0};

    RagdollSpawnCommand() = default;
    /// rotationY in degrees.
    RagdollSpawnCommand(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse);
};

}  // namespace Brimvale::Ragdolls
