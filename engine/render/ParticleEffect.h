// What a particle system emits and how its particles live and look: a value record read from an
// effect file (assets/particles/<name>.json) or from a ParticleSystem's own scene settings. Every
// field is optional; ranges are a number or [min, max] and draw a uniform value per particle.
//
//   "duration": 1, "looping": false, "startDelay": 0, "playOnAwake": true,
//   "simulationSpace": "world" | "local", "unscaledTime": false, "maxParticles": 256,
//   "startLifetime": [0.5, 1], "startSpeed": 2, "startSize": 0.2,
//   "startRotation": 0, "angularVelocity": 0            (degrees, degrees per second)
//   "startColor": "#ffffff" or a list of colours, one picked per particle,
//   "gravity": 0 (multiples of 9.81 down), "drag": 0 (speed lost per second, as a rate),
//   "rate": 0 (particles per second while emitting), "bursts": [{"time": 0, "count": 10}]
//       (count a number or [min, max]; "cycles" and "interval" repeat a burst),
//   "shape": "point" | "cone" | "sphere" | "hemisphere" | "arc", "angle": 25, "radius": 0,
//       "arc": 360, "sweep": false
//   "colorOverLifetime": [{"t": 0, "color": "#ffffff"}, {"t": 1, "color": "#ffffff00"}],
//   "sizeOverLifetime": [{"t": 0, "value": 1}, {"t": 1, "value": 0}],
//   "render": "billboard" | "mesh", "mesh": "box 1x1x1", "material": "Effect",
//   "castShadows": false, "stopAction": "none" | "disable" | "destroy"
//
// Shapes, in the emitter's local space: a point sends particles within "angle" degrees of +Y; a
// cone does the same from a disc of "radius" in the X-Z plane; a sphere sends them every way from
// inside "radius", a hemisphere only upward; an arc lies in the X-Z plane, "arc" degrees centred
// on +Z, sending them outward from "radius" within "angle" degrees of the radial line, and with
// "sweep" the emission point travels across the arc over the duration (a swoosh). Bursts at or
// after the duration of an effect that does not loop never fire.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/detail/ParticleCurve.h"

namespace Engine {
class SettingsReader;
}

namespace Engine::Render {

/// A uniform random value in [min, max].
struct ParticleRange {
    float min = 0, max = 0;
    float Sample() const;
};

struct ParticleBurst {
    float time = 0;
    int minCount = 0, maxCount = 0;
    int cycles = 1;  // how many times the burst fires, every `interval` seconds from `time`
    float interval = 0.1f;
};

enum class ParticleShapeType { Point, Cone, Sphere, Hemisphere, Arc };
enum class ParticleSpace { World, Local };
enum class ParticleRenderMode { Billboard, Mesh };
enum class ParticleStopAction { None, Disable, Destroy };

struct ParticleEffect {
    std::string name;  // the effect file's name, or empty for settings written inline

    float duration = 1;
    bool looping = false;
    ParticleRange startDelay{0, 0};
    bool playOnAwake = true;
    ParticleSpace simulationSpace = ParticleSpace::World;
    bool unscaledTime = false;
    int maxParticles = 256;

    ParticleRange startLifetime{1, 1};
    ParticleRange startSpeed{2, 2};
    ParticleRange startSize{0.2f, 0.2f};
    ParticleRange startRotation{0, 0};
    ParticleRange angularVelocity{0, 0};
    std::vector<Color> startColors{Color{1, 1, 1, 1}};
    float gravity = 0;
    float drag = 0;

    float rate = 0;
    std::vector<ParticleBurst> bursts;

    ParticleShapeType shape = ParticleShapeType::Cone;
    float angle = 25;
    float radius = 0;
    float arc = 360;
    bool sweep = false;

    ParticleGradient colorOverLifetime;
    ParticleCurve<float> sizeOverLifetime;

    ParticleRenderMode render = ParticleRenderMode::Billboard;
    std::string mesh = "box 1x1x1";  // used by the mesh mode; billboards are unit quads
    std::string material = "Effect";
    bool castShadows = false;
    ParticleStopAction stopAction = ParticleStopAction::None;

    /// Reads the fields present in the reader's data over the current values. Throws
    /// SceneDataError naming file, object, component and field. Keys that are not effect fields
    /// (other than those listed in `ignoredKeys`) are reported as a warning.
    void Read(const SettingsReader& reader, const std::vector<std::string>& ignoredKeys = {});

    /// The effect file "particles/<name>.json", read once per run and kept. Throws SceneDataError
    /// naming the file when it is missing or malformed.
    static const ParticleEffect& Load(const std::string& name);
    static std::string FileOf(const std::string& name) { return "particles/" + name + ".json"; }
};

}  // namespace Engine::Render
