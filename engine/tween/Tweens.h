// Creating tweens of values reached through a getter and a setter. Every function adds the tween to
// a manager (the game's by default), where it starts with that manager's next Update.
//
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f).SetEase(Ease::InQuad);
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/detail/CorePool.h"
#include "engine/tween/detail/ValueTween.h"

namespace Engine::Tween {

/// Tweens a float, Vector2, Vector3 or Color from its value when the tween begins to `end`.
template <typename T>
Tweener<T> To(std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(T)>> setter, T end, float duration,
              TweenManager& manager = TweenManager::Instance()) {
    auto core = Detail::MakeCore<Detail::ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    manager.Add(core);
    return Tweener<T>(std::move(core));
}

/// Tweens Euler angles in degrees.
Tweener<Vector3> ToEulerAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                               Vector3 end, float duration, RotateMode mode = RotateMode::Fast,
                               TweenManager& manager = TweenManager::Instance());

/// Tweens a rotation towards the Euler angles `end`, interpolating the angles (see RotateMode).
Tweener<Vector3> RotateTo(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                          Vector3 end, float duration, RotateMode mode = RotateMode::Fast,
                          TweenManager& manager = TweenManager::Instance());

/// Moves a position to `end` in `jumps` arcs, each rising `height` above the straight line.
Handle Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float height,
            int jumps, float duration, TweenManager& manager = TweenManager::Instance());

/// Moves a position through `points` along a Catmull-Rom spline, at an even speed under a linear
/// easing. `orient` (may be empty) receives the look-ahead rotation when options.lookAhead is set.
/// Fewer than two points give a tween that holds the one point, or does nothing.
Handle Path(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
            std::vector<Vector3> points, float duration, const PathOptions& options = {},
            TweenManager& manager = TweenManager::Instance());
/// The same at `speed` units per second: the duration is the path's length over the speed.
Handle PathAtSpeed(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
                   std::vector<Vector3> points, float speed, const PathOptions& options = {},
                   TweenManager& manager = TweenManager::Instance());

/// An empty sequence to fill with Append, Join, Insert and the rest.
Sequence NewSequence(TweenManager& manager = TweenManager::Instance());

}  // namespace Engine::Tween
