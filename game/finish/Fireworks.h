// Celebrates a won level: once started, bursts a random confetti effect at a random point in the
// upper half of the main camera's view at a regular interval, until the level scene goes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine::Render {
class Camera;
}

namespace Brimvale {

class Fireworks : public Engine::Component {
public:
    /// Settings: "_interval" (s of game time between bursts, > 0), "_narrowFactor" (share of the
    /// view's half-width and half-height that burst points may use, 0 to 1), "_cameraDistance"
    /// (distance ahead of the camera, > 0), "_prefabs" (names of effects under assets/particles,
    /// at least one).
    void Read(Engine::SettingsReader& reader) override;
    void Update() override;
    void OnDestroy() override;

    /// Begins bursting: the first effect one interval from now. A running interval starts over.
    void StartFireworks();
    /// One random effect at a random point of the upper half of the view, as a child of this
    /// object. Without a main camera nothing spawns (a warning says why).
    void SpawnConfetti();

    /// The scene's main camera, or null.
    Engine::Render::Camera* Camera() const;
    bool IsRunning() const { return _confetti.IsActive(); }

    /// Where a burst goes for the random pair (rx in [-1, 1], ry in [0, 1]), in the camera's space:
    /// x and y within the narrowed half-extents of the view at the burst distance, z that distance.
    static Engine::Vector3 ViewOffset(float verticalFov, float horizontalFov, float rx, float ry,
                                      float narrowFactor, float cameraDistance);

    struct Settings {
        float interval = 0.6f;
        float narrowFactor = 0.7f;
        float cameraDistance = 14.0f;
        std::vector<std::string> prefabs;
    };
    /// For objects built in code (the effects must exist under assets/particles).
    void SetSettings(Settings settings) { _settings = std::move(settings); }

private:
    Settings _settings;
    Engine::Subscription _confetti;
};

}  // namespace Brimvale
