/*
 * Places a target at an eased fraction of a path's length and can turn it along the way. Rendering
 * and rewinding both go through Show, which sets the position first and the rotation second.
 */
#include "engine/tween/detail/PathTween.h"

#include <algorithm>
#include <utility>

namespace Engine::Tween::Detail {

PathTween::PathTween(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
                     CatmullRomPath path, const PathOptions& options, float seconds)
    : _setPosition(std::move(setPosition)),
      _orient(std::move(orient)),
      _path(std::move(path)),
      _options(options) {
    duration = seconds;
    // Show dereferences lookAhead after testing only _orient, so the two must be present together.
    if (!_options.lookAhead) _orient = nullptr;
}

void PathTween::Render(double, double active) {
    Show(EasedProgress(active));
}

void PathTween::OnRewind() {
    Show(0);
}

void PathTween::Release() {
    _setPosition = nullptr;
    _orient = nullptr;
    _path = CatmullRomPath();
}

void PathTween::Show(float progress) {
    if (_path.IsEmpty()) return;
    progress = std::clamp(progress, 0.0f, 1.0f);
    const Vector3 p = _path.PointAtFraction(progress);
    if (!Guarded([&] { _setPosition(p); }) || !_orient) return;
    // The lower bound keeps a look-ahead of 0 from comparing a point with itself.
    const float ahead = std::clamp(*_options.lookAhead, 0.0001f, 1.0f);
    // Near the end there is nothing ahead: look along the last stretch instead.
    const Vector3 dir = progress + ahead <= 1.0f ? _path.PointAtFraction(progress + ahead) - p
                                                 : p - _path.PointAtFraction(progress - ahead);
    // A path without length gives no direction to face, so the rotation is left as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    Guarded([&] { _orient(Math::LookRotation(dir, _options.up)); });
}

}  // namespace Engine::Tween::Detail
