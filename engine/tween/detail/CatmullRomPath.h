// A Catmull-Rom spline through a list of points, measured by arc length so that points can be
// taken at even distances along it (constant speed). The ends are extended by mirroring the
// neighbouring point, so the curve starts and ends heading along its first and last segment.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Engine::Tween {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    /// `resolution` samples per segment build the arc-length table (at least 1). Cost: one
    /// evaluation per sample here, a binary search per lookup afterwards.
    explicit CatmullRomPath(std::vector<Vector3> points, int resolution = 10);

    bool IsEmpty() const { return _control.empty(); }
    /// Length along the curve (the sum of the sample chords).
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    /// The point `distance` along the curve, clamped to its ends.
    Vector3 PointAtDistance(float distance) const;
    /// The point at a fraction of the length, clamped to [0, 1].
    Vector3 PointAtFraction(float fraction) const { return PointAtDistance(fraction * Length()); }
    /// The point at spline parameter u: segment floor(u), clamped to [0, segment count].
    Vector3 Evaluate(float u) const;
    /// Derivative of the curve with respect to u.
    Vector3 Tangent(float u) const;

private:
    int SegmentCount() const { return static_cast<int>(_control.size()) - 3; }
    /// The segment holding parameter u (clamped) and the local parameter t in it; p[4] its points.
    float Locate(float u, const Vector3* (&p)[4]) const;

    std::vector<Vector3> _control;  // the points with one mirrored point before and after
    std::vector<float> _lengths;    // arc length at each sample, from 0
    int _resolution = 10;
};

}  // namespace Engine::Tween
