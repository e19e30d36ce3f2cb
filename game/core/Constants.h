// Values shared by several parts of the game.
#pragma once

namespace Brimvale {

struct Constants {
    /// Radius in cells at which a wave starts; its hit radius grows from here to the wave radius.
    static constexpr float WaveAdvantageRadius = 1.0f;
    /// World height of the sea's surface, below the platforms' undersides: whatever falls past it
    /// has left the level for good and goes under with a splash.
    static constexpr float SeaLevel = -1.0f;
};

/// Physics layer numbers (names and the collision matrix live in assets/project/physics.json).
struct Layers {
    static constexpr int InvisibleWalls = 8;
    static constexpr int Dead = 9;
    static constexpr int PushedProps = 13;
};

}  // namespace Brimvale
