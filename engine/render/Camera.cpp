/*
 * Holds the lens settings of a camera and derives what rendering and screen-space code need from
 * them. Enabled cameras sit in a shared list that Main searches. View gathers pose, lens and the
 * current screen aspect afresh on each call, and WorldToScreenPoint projects through that same
 * view.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

void Camera::Read(SettingsReader& reader) {
    // The locals start from the current values, so a scene that sets only one clip plane has it
    // checked against the other's present value.
    float fov = _fieldOfView, nearPlane = _near, farPlane = _far;
    reader.Optional("fieldOfView", fov);
    if (!(fov > 0 && fov < 180)) reader.Fail("fieldOfView", "expected degrees between 0 and 180");
    reader.Optional("nearClipPlane", nearPlane);
    reader.Optional("farClipPlane", farPlane);
    if (!(nearPlane > 0)) reader.Fail("nearClipPlane", "must be above 0");
    if (!(farPlane > nearPlane)) reader.Fail("farClipPlane", "must be beyond the near clip plane");
    _fieldOfView = fov;
    _near = nearPlane;
    _far = farPlane;
    reader.Optional("backgroundColor", _background);
    reader.Optional("main", _main);
}

void Camera::OnEnable() {
    _listed.Add(this);
}

void Camera::OnDisable() {
    _listed.Remove();
}

Camera* Camera::Main() {
    // With several main cameras enabled, the first in the list wins.
    for (Camera* c : EnabledList<Camera>::All())
        if (c->_main) return c;
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    _fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

float Camera::HorizontalFieldOfView() const {
    float half = std::tan(_fieldOfView * Math::Deg2Rad * 0.5f);
    // The aspect scales the tangent, not the angle: 60 degrees vertical at 16:9 gives about 91.5,
    // not 106.7.
    return 2.0f * std::atan(half * Aspect()) * Math::Rad2Deg;
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
}

RenderView Camera::View() const {
    RenderView v;
    v.position = transform().Position();
    v.rotation = transform().Rotation();
    v.fieldOfView = _fieldOfView;
    v.aspect = Aspect();
    v.nearClip = _near;
    v.farClip = _far;
    v.background = _background;
    return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    RenderView v = View();
    Vector4 clip = v.ViewProjection() * Vector4(world, 1);
    Vector3 viewPos = Vector3(v.ViewMatrix() * Vector4(world, 1));
    // A point level with the camera has w near 0 and no screen position; the division would blow
    // up.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, viewPos.z};
    Vector3 ndc = Vector3(clip) / clip.w;
    float x = (ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width());
    // Screen y runs downwards, so the top of the view (ndc.y = 1) maps to 0.
    float y = (0.5f - ndc.y * 0.5f) * static_cast<float>(Screen::Height());
    return {x, y, viewPos.z};
}

}  // namespace Engine::Render
