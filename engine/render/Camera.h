// The camera the world is drawn through: vertical field of view, clip planes and background
// colour at its object's transform; the aspect follows the screen.
//
// Scene settings: "fieldOfView" (degrees, default 60), "nearClipPlane" (0.3), "farClipPlane"
// (500), "backgroundColor", "main" (default true: a candidate for Camera::Main()).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine::Render {

class Camera : public Component {
public:
    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled main camera on an active object (in enabling order), or null.
    static Camera* Main();

    float FieldOfView() const { return _fieldOfView; }
    /// Clamped to (1, 179) degrees.
    void SetFieldOfView(float degrees);
    /// The horizontal field of view (degrees) that matches the vertical one at this aspect.
    float HorizontalFieldOfView() const;
    /// Width over height of the screen.
    float Aspect() const;
    void SetMain(bool main) { _main = main; }

    /// The view for the renderer, taken from the transform now.
    RenderView View() const;
    /// Screen pixels (origin top left, as pointer positions) and the depth in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;

private:
    float _fieldOfView = 60;
    float _near = 0.3f;
    float _far = 500;
    Color _background{0.62f, 0.78f, 0.86f, 1};
    bool _main = true;
    EnabledList<Camera>::Entry _listed;
};

}  // namespace Engine::Render
