// The sector test: whether a ground cell lies inside a wave's sector, how far off the wave's axis it
// is and how close to the wave's centre.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "game/core/configs/WaveConfig.h"

namespace Brimvale::Waves {

class WaveMath {
public:
    /// The wave configuration: the WaveConfig of the ConfigRefs singleton, the one door through
    /// which the waves, the floor cubes and their lift read it, once per update. Throws
    /// std::logic_error when none is loaded.
    static const Configs::WaveConfig& WaveConfig();

    /// Whether cell cubePos lies inside the sector of the wave of `radius` cells centred on cell
    /// waveCenter. dirDeviation: the cell's angle off waveDir as a fraction of the sector's half
    /// angle (0 on the axis and for a wave without direction). proximity: 1 at the centre falling
    /// to 0 at NearRadius_p of the radius. With biggerAngleAtCenter the opening widens from Angle
    /// to AngleNear toward the centre (objects); without it the opening is Angle (floor cells).
    /// There is no distance limit: callers bound the distance. Both outputs are always written.
    static bool IsOnSector(const Configs::WaveConfig& config, int radius, Engine::Vector2Int waveCenter,
                           std::optional<Engine::Vector2> waveDir, Engine::Vector2Int cubePos,
                           bool biggerAngleAtCenter, float& dirDeviation, float& proximity);

    /// Unsigned angle in degrees (0 to 180) between two ground-plane vectors; 0 when either is zero.
    static float Angle(Engine::Vector2 from, Engine::Vector2 to);
};

}  // namespace Brimvale::Waves
