// Entity component: the motion of one floor cube, written when its wave spawns it and read by the
// cube lift every frame.
#pragma once

namespace Brimvale::ECS {

struct LiftComponent {
    /// The entity world's elapsed time when the cube was spawned.
    float tWaveStart = 0;
    /// The cell's distance from the wave's centre cell minus the wave's starting radius (1 cell).
    float Distance = 0;
    /// Angle off the wave's direction as a fraction of the sector's half angle; 0 for a super wave.
    float DirDeviation = 0;
    /// Per-cube random number in [0, 1) that raises its lift height.
    float HeightAddon = 0;
    /// The radius of the cube's wave in cells: the wave front's speed and reach follow it.
    int Radius = 0;
};

}  // namespace Brimvale::ECS
