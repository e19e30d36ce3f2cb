// Configuration record: tuning of waves: push strengths, radius, sector angles, cube lift and timing. Loaded
// once from assets/configs and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct WaveConfig {
    float ImpulseEnemies = 0;
    float ImpulseBoss = 0;
    float ImpulseEnemiesNearAddon_p = 0;
    Engine::Vector2 ImpulseProps{0};
    Engine::Vector2 yImpulse{0};
    int Radius = 0;
    float NearRadius_p = 0;
    float Angle = 0;
    float AngleNear = 0;
    float Height = 0;
    float MaxRandomHeightAddon_p = 0;
    float Speed_t = 0;
    float WaveWidth_p = 0;
    float nCycles = 0;
    float DirDevPow = 0;
    float HitRadiusAdj = 0;
    float Ellipse_A = 0;
    float Ellipse_B = 0;

    /// Travel speed of the wave front in cells per second for a wave of `radius` cells (each wave
    /// carries its own): (radius - 1) / Speed_t.
    float SpeedFor(int radius) const;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, WaveConfig& out);
};

}  // namespace Brimvale::Configs
