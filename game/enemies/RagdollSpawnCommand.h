// A request for a ragdoll: where the dead enemy stood, which way it faced, the wave's impulse and
// who it was.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Brimvale::Ragdolls {

struct RagdollSpawnCommand {
    Engine::Vector3 Position{0};
    /// About the vertical axis only: (0, sin(a/2), 0, cos(a/2)).
    Engine::Quaternion Rotation{1, 0, 0, 0};
    Engine::Vector3 Impulse{0};
    /// The name of the one who fell, for the trace (may be empty).
    std::string Object;

    RagdollSpawnCommand() = default;
    /// rotationY in degrees.
    RagdollSpawnCommand(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse,
                        std::string object = {});
};

}  // namespace Brimvale::Ragdolls
