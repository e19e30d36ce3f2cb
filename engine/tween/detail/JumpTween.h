// Moves a position to a target along arcs: the straight line from start to end, lifted by a
// parabola of `height` in each of `jumps` equal parts. The easing changes the pace along the
// arcs, never their shape.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween::Detail {

class JumpTween final : public TweenCore {
public:
    JumpTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float height,
              int jumps, float seconds);

protected:
    void Startup() override;
    void Render(double prevActive, double active) override;
    void OnRewind() override;
    void Release() override;

private:
    void Show(float progress);

    std::function<Vector3()> _getter;
    std::function<void(Vector3)> _setter;
    Vector3 _start{0};
    Vector3 _end;
    float _height;
    int _jumps;
};

}  // namespace Engine::Tween::Detail
