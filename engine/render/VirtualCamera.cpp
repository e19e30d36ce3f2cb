/*
 * Places a camera object so that its follow target appears where the framing asks. Read loads the
 * settings, enabling and disabling joins and leaves the list behind ActiveCameras, and
 * UpdateCameraState moves the transform. Between updates it carries the damping velocity and
 * PreviousStateIsValid, which decides between a jump and a glide.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Render {

void VirtualCamera::Read(SettingsReader& reader) {
    Transform* follow = Follow();
    reader.Optional("follow", follow);
    SetFollow(follow);
    VirtualCameraFraming f = Framing;
    reader.Optional("trackedObjectOffset", f.TrackedObjectOffset);
    reader.Optional("screenX", f.ScreenX);
    reader.Optional("screenY", f.ScreenY);
    reader.Optional("cameraDistance", f.CameraDistance);
    if (f.CameraDistance < 0) reader.Fail("cameraDistance", "must not be negative");
    reader.Optional("damping", f.Damping);
    if (f.Damping.x < 0 || f.Damping.y < 0 || f.Damping.z < 0) reader.Fail("damping", "must not be negative");
    float fov = FieldOfView;
    reader.Optional("fieldOfView", fov);
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(fov > 0 && fov < 180)) reader.Fail("fieldOfView", "expected degrees between 0 and 180");
    reader.Optional("priority", Priority);
    Framing = f;
    FieldOfView = fov;
}

void VirtualCamera::OnEnable() {
    _listed.Add(this);
}

void VirtualCamera::OnDisable() {
    _listed.Remove();
}

const std::vector<VirtualCamera*>& VirtualCamera::ActiveCameras() {
    return EnabledList<VirtualCamera>::All();
}

Transform* VirtualCamera::Follow() const {
    GameObject* go = _follow.Get();
    return go ? &go->transform() : nullptr;
}

// Holds the target's game object weakly, so Follow has to look the transform up again on each
// call.
void VirtualCamera::SetFollow(Transform* target) {
    _follow = WeakRef<GameObject>(target ? &target->gameObject() : nullptr);
}

void VirtualCamera::UpdateCameraState(float aspect, float deltaTime) {
    Transform& self = transform();
    Transform* target = Follow();
    if (!target) {
        // Clearing the velocity keeps an old glide from carrying over to the next target, which is
        // then approached from rest.
        _dampVelocity = Vector3(0);
        PreviousStateIsValid = true;
        return;
    }
    const Quaternion rotation = self.Rotation();
    const Vector3 framedPoint = target->Position() + Framing.TrackedObjectOffset;
    const Vector3 placement = Framing.CameraPosition(framedPoint, rotation, FieldOfView, aspect);
    if (!PreviousStateIsValid) {
        self.SetPosition(placement);
        _dampVelocity = Vector3(0);
        PreviousStateIsValid = true;
        return;
    }
    // Damp the camera's lag behind its placement, measured along its own axes, so that e.g. a
    // distance change (forward) can be softer than a sideways one.
    Vector3 lag = glm::inverse(rotation) * (self.Position() - placement);
    for (int axis = 0; axis < 3; ++axis) {
        if (Framing.Damping[axis] <= 0) {
            lag[axis] = 0;
            _dampVelocity[axis] = 0;
            continue;
        }
        // The lag eases toward 0: if the placement jumps 2 units to the camera's right, lag.x
        // starts at -2 and shrinks over the following steps.
        lag[axis] = Math::SmoothDamp(lag[axis], 0, _dampVelocity[axis], Framing.Damping[axis], Math::MaxFloat,
                                     deltaTime);
    }
    self.SetPosition(placement + rotation * lag);
}

}  // namespace Engine::Render
