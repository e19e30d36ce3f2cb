// What a frame is seen through and lit by. A Camera fills the view; tests and benchmarks may fill
// it by hand.
#pragma once

#include "engine/core/Math.h"

namespace Engine::Render {

/// The world is left-handed: Y up, the camera looks along its +Z, +X is to the right on screen.
struct RenderView {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 9.0f / 16.0f;
    float nearClip = 0.3f;
    float farClip = 500;
    Color background{0.62f, 0.78f, 0.86f, 1};

    Vector3 Forward() const { return rotation * Vector3(0, 0, 1); }
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
};

/// One directional light, hemispheric ambient light and distance fog.
struct Lighting {
    Vector3 direction = glm::normalize(Vector3(0.35f, -1.0f, 0.55f));  // the way the light travels
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 0.95f;
    Color ambientSky{0.52f, 0.57f, 0.68f, 1};
    Color ambientGround{0.32f, 0.30f, 0.34f, 1};
    float shadowStrength = 0.65f;  // 1: shadowed parts get ambient light only
    float shadowDistance = 45;     // shadows are drawn this far from the camera
    bool fog = true;
    bool fogFromBackground = true;  // fog colour follows the view's background colour
    Color fogColor{0.62f, 0.78f, 0.86f, 1};
    float fogStart = 35;
    float fogEnd = 110;
    /// A gradient sky over a sea far below, drawn behind everything instead of the flat
    /// background; fog then fades into the backdrop seen in the same direction.
    bool sky = false;
    Color skyZenith{0.33f, 0.58f, 0.86f, 1};
    Color skyHorizon{0.86f, 0.93f, 0.95f, 1};
    Color seaHorizon{0.50f, 0.78f, 0.84f, 1};
    Color seaDeep{0.09f, 0.33f, 0.45f, 1};
};

}  // namespace Engine::Render
