/*
 * Converts a wanted screen position and distance into a camera-space offset, then into a camera
 * position.
 */
#include "engine/render/detail/VirtualCameraFraming.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

Vector3 VirtualCameraFraming::CameraSpaceTarget(float verticalFov, float aspect) const {
    const float distance = std::max(CameraDistance, 0.0f);
    const float halfHeight = std::tan(verticalFov * Math::Deg2Rad * 0.5f) * distance;
    // At 90 degrees, distance 10 and aspect 2 this is 20, so ScreenX 0.75 puts the point 10 to the
    // right.
    const float halfWidth = halfHeight * aspect;
    // Screen Y grows downward, view Y upward.
    return {(ScreenX * 2 - 1) * halfWidth, (1 - ScreenY * 2) * halfHeight, distance};
}

Vector3 VirtualCameraFraming::CameraPosition(Vector3 framedPoint, Quaternion rotation, float verticalFov,
                                             float aspect) const {
    return framedPoint - rotation * CameraSpaceTarget(verticalFov, aspect);
}

}  // namespace Engine::Render
