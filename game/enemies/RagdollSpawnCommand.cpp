/*
 * Builds a spawn request, turning a yaw in degrees into a quaternion about the vertical axis.
 */
#include "game/enemies/RagdollSpawnCommand.h"

#include <cmath>
#include <utility>

namespace Brimvale::Ragdolls {

RagdollSpawnCommand::RagdollSpawnCommand(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse,
                                         std::string object)
    : Position(position), Impulse(impulse), Object(std::move(object)) {
    // A yaw of 90 gives a = 1.571 and the quaternion w = y = 0.707.
    float a = rotationY * 3.14159265f / 180.0f;
    Rotation = Engine::Quaternion(std::cos(a / 2), 0, std::sin(a / 2), 0);  // glm: (w, x, y, z)
}

}  // namespace Brimvale::Ragdolls
