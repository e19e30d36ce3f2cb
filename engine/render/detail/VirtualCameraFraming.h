// The framing follow of a virtual camera: where on the screen the followed point sits, how far in
// front of the camera, and how softly the camera catches up. A value record plus the placement
// maths, so the rig and the tests share one definition of "the target is at (X, Y)".
#pragma once

#include "engine/core/Math.h"

namespace Engine::Render {

struct VirtualCameraFraming {
    /// Added to the follow target's world position (world axes) to give the framed point.
    Vector3 TrackedObjectOffset{0};
    /// Where the framed point appears, as fractions of the screen: X from the left edge, Y from
    /// the top edge (as pointer positions); 0.5, 0.5 is the centre.
    float ScreenX = 0.5f;
    float ScreenY = 0.5f;
    /// Distance from the camera to the framed point along the camera's forward axis.
    float CameraDistance = 10;
    /// Seconds, roughly the time the camera takes to catch up along its own right, up and forward
    /// axes; 0 on an axis keeps the camera exactly in place on that axis.
    Vector3 Damping{0.3f, 0.3f, 0.3f};

    /// The framed point in the camera's own space (+X right, +Y up, +Z forward) for a camera with
    /// that vertical field of view (degrees) and aspect (width / height).
    Vector3 CameraSpaceTarget(float verticalFov, float aspect) const;
    /// The camera position that shows `framedPoint` at (ScreenX, ScreenY), CameraDistance ahead,
    /// for a camera turned by `rotation`.
    Vector3 CameraPosition(Vector3 framedPoint, Quaternion rotation, float verticalFov, float aspect) const;
};

}  // namespace Engine::Render
