// One live wave: where it started, which way it runs (none for a super wave), when it started, the
// radius it grows to and whether its halfway haptic impulse has been given.
#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace Brimvale::Waves {

struct WaveSpawnCommand {
    /// Origin on the ground plane (world X, world Z).
    Engine::Vector2 Pos{0};
    /// Unit direction on the ground plane; absent for a super wave, which covers the full circle.
    std::optional<Engine::Vector2> Dir;
    /// Game time (scaled) at which the wave was spawned.
    float SpawnTime = 0;
    bool HapticPlayed = false;
    /// The wave radius in cells when the wave was spawned: its growth, its sector's near radius
    /// and its floor cubes follow it, whatever later waves use.
    int Radius = 0;

    WaveSpawnCommand() = default;
    /// Stamps the wave with the current game time.
    WaveSpawnCommand(Engine::Vector2 pos, std::optional<Engine::Vector2> dir, int radius);
};

}  // namespace Brimvale::Waves
