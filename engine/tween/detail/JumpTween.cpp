/*
 * Moves a position along a straight line and adds a parabolic lift to y. Startup reads the start
 * once, when the delay is over, and both rendering and rewinding go through Show.
 */
#include "engine/tween/detail/JumpTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine::Tween::Detail {

JumpTween::JumpTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float height, int jumps, float seconds)
    : _getter(std::move(getter)),
      _setter(std::move(setter)),
      _end(end),
      _height(height),
      _jumps(std::max(1, jumps)) {
    duration = seconds;
}

void JumpTween::Startup() {
    Guarded([&] { _start = _getter(); });
}

void JumpTween::Render(double, double active) {
    Show(EasedProgress(active));
}

void JumpTween::OnRewind() {
    Show(0);
}

void JumpTween::Release() {
    _getter = nullptr;
    _setter = nullptr;
}

void JumpTween::Show(float progress) {
    Vector3 p = _start + (_end - _start) * progress;
    // Overshooting curves move past the ends along the line; the arcs stay within [0, 1].
    const float along = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(_jumps);
    // s is the progress within the current arc. With 2 jumps, progress 0.25 gives s = 0.5 and the
    // full height, while 0.5 and 1 give s = 0 and touch the line.
    const float s = along - std::floor(along);
    p.y += 4.0f * _height * s * (1.0f - s);
    Guarded([&] { _setter(p); });
}

}  // namespace Engine::Tween::Detail
