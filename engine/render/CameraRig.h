// The brain of the virtual cameras: once a frame, after LateUpdate, it picks the live virtual
// camera (the enabled one with the highest priority), lets it update its framing and puts the main
// Camera at its placement, rotation and field of view. A camera that becomes live snaps into place.
// Camera smoothing runs on real time, so it keeps its pace in slow motion.
#pragma once

#include "engine/core/CurrentRun.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine::Render {

class VirtualCamera;

/// The rig's live camera and shake in one run (a part of the run's state). The virtual cameras
/// themselves are an EnabledList of the run.
struct CameraRigState {
    WeakRef<VirtualCamera> live;
    float shakeAmplitude = 0, shakeDuration = 0, shakeTime = 0;
    Vector3 shakeOffset{0};
};

class CameraRig {
public:
    /// One update with the frame's unscaled delta.
    static void UpdateAll();
    /// One update of `deltaTime` seconds.
    static void UpdateAll(float deltaTime);

    /// The enabled virtual camera with the highest priority (ties: the one enabled last), or null.
    static VirtualCamera* LiveCamera();

    /// Shakes the main camera about the live camera's placement for `duration` seconds of the
    /// rig's time, starting `amplitude` world units out and fading to rest; the virtual cameras
    /// never see it. A shake replaces a weaker one still running. Writes the trace event
    /// "camera_shake" {amplitude, duration}.
    static void Shake(float amplitude, float duration);
    /// The offset the last update put on the camera (zero at rest).
    static Vector3 ShakeOffset();
    /// Ends any shake at once (a new level).
    static void StopShake();
};

}  // namespace Engine::Render
