// Small value types shared by the tween API.
#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace Engine::Tween {

/// Loop count meaning "forever".
inline constexpr int Infinite = -1;

enum class LoopType {
    Restart,  // every loop plays from the start again
    Yoyo,     // every other loop plays backwards, so the value goes back and forth
};

enum class UpdateType {
    Game,  // advanced by the scaled frame time: slows down with the time scale, stops at 0
    Real,  // advanced by the unscaled frame time: ignores the time scale
};

enum class RotateMode {
    Fast,  // each Euler angle takes the shorter way round (350 -> 10 turns by +20, not -340)
    Full,  // the angles are interpolated as written, so several turns are possible
};

struct PathOptions {
    /// Samples per spline segment for the arc-length table; more gives a more even speed.
    int resolution = 10;
    /// When set, the target also turns to face the point this fraction of the path ahead of it.
    std::optional<float> lookAhead;
    Vector3 up{0, 1, 0};
};

}  // namespace Engine::Tween
