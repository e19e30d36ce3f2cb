// A camera placement the rig can put the main camera at. It does not aim: its own world rotation is
// the view direction. With a follow target it frames the target (plus the tracked-object offset)
// at a point of the screen at a distance, and glides there with its own damping; without one the
// camera sits at this object's transform. The live camera (highest priority) moves this object's
// transform each frame, and CameraRig copies it onto the main Camera.
//
// Scene settings: "follow": "#id" (a transform), "trackedObjectOffset": [x, y, z], "screenX",
// "screenY" (fractions, default 0.5), "cameraDistance" (default 10), "damping": [x, y, z] seconds
// (default 0.3 each), "fieldOfView" (degrees, default 60), "priority" (default 10).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/detail/VirtualCameraFraming.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine::Render {

class VirtualCamera : public Component {
public:
    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The followed transform, or null (none, or its object was destroyed).
    Transform* Follow() const;
    void SetFollow(Transform* target);

    VirtualCameraFraming Framing;
    /// Vertical field of view in degrees that the main camera takes while this camera is live.
    float FieldOfView = 60;
    /// The live camera is the enabled one with the highest priority; ties go to the one enabled last.
    int Priority = 10;
    /// False: the next update jumps straight to the framing placement instead of gliding there.
    /// The rig sets it back to true after each update, and to false when this camera becomes live.
    bool PreviousStateIsValid = false;

    /// Moves this object's transform one step of `deltaTime` seconds toward the framing placement
    /// for a screen of that aspect (width / height). The rig calls it for the live camera.
    void UpdateCameraState(float aspect, float deltaTime);

    /// Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<VirtualCamera*>& ActiveCameras();

private:
    WeakRef<GameObject> _follow;
    Vector3 _dampVelocity{0};  // per camera axis, carried between damped steps
    EnabledList<VirtualCamera>::Entry _listed;
};

}  // namespace Engine::Render
