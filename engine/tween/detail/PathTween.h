// Moves a position along a Catmull-Rom spline through waypoints at an even speed: the eased
// progress is a fraction of the path's length. Optionally turns the target to look ahead.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/detail/CatmullRomPath.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween::Detail {

class PathTween final : public TweenCore {
public:
    /// `orient` may be empty; it is used only when `options.lookAhead` is set.
    PathTween(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
              CatmullRomPath path, const PathOptions& options, float seconds);

protected:
    void Render(double prevActive, double active) override;
    void OnRewind() override;
    void Release() override;

private:
    void Show(float progress);

    std::function<void(Vector3)> _setPosition;
    std::function<void(Quaternion)> _orient;
    CatmullRomPath _path;
    PathOptions _options;
};

}  // namespace Engine::Tween::Detail
