/*
 * Turns waypoints into a spline that can be read by distance. The constructor pads the points with
 * a mirrored one at each end and sums the chords between evenly spaced parameters into a table.
 * PointAtDistance searches that table for the interval, then refines the parameter inside it with
 * Evaluate and Tangent, which both find their four control points through Locate. An empty path
 * yields the zero vector.
 */
#include "engine/tween/detail/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

namespace Engine::Tween {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, int resolution)
    : _resolution(std::max(1, resolution)) {
    if (points.empty()) return;
    // Doubling a lone point gives one segment of zero length, so the mirroring below has a
    // neighbour to use.
    if (points.size() == 1) points.push_back(points.front());
    const size_t n = points.size();
    _control.reserve(n + 2);
    _control.push_back(points[0] * 2.0f - points[1]);
    _control.insert(_control.end(), points.begin(), points.end());
    _control.push_back(points[n - 1] * 2.0f - points[n - 2]);

    const int samples = SegmentCount() * _resolution;
    // Entry i belongs to parameter i / _resolution: 3 points at resolution 10 make 2 segments, 20
    // samples and 21 entries.
    _lengths.reserve(samples + 1);
    _lengths.push_back(0);
    Vector3 previous = Evaluate(0);
    for (int i = 1; i <= samples; ++i) {
        const Vector3 p = Evaluate(static_cast<float>(i) / _resolution);
        _lengths.push_back(_lengths.back() + glm::length(p - previous));
        previous = p;
    }
}

float CatmullRomPath::Locate(float u, const Vector3* (&p)[4]) const {
    const int segments = SegmentCount();
    u = std::clamp(u, 0.0f, static_cast<float>(segments));
    // At the very end u equals the segment count; with 2 segments, u = 2 stays in segment 1 with t
    // = 1 rather than reading past the control points.
    const int s = std::min(static_cast<int>(std::floor(u)), segments - 1);
    for (int i = 0; i < 4; ++i) p[i] = &_control[static_cast<size_t>(s + i)];
    return u - static_cast<float>(s);
}

Vector3 CatmullRomPath::Evaluate(float u) const {
    if (_control.empty()) return Vector3{0};
    const Vector3* p[4];
    const float t = Locate(u, p);
    const Vector3 &p0 = *p[0], &p1 = *p[1], &p2 = *p[2], &p3 = *p[3];
    const float t2 = t * t, t3 = t2 * t;
    // At t = 0 this reduces to p1 and at t = 1 to p2, so the curve passes through the waypoints
    // and neighbouring segments meet.
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector3 CatmullRomPath::Tangent(float u) const {
    if (_control.empty()) return Vector3{0};
    const Vector3* p[4];
    const float t = Locate(u, p);
    const Vector3 &p0 = *p[0], &p1 = *p[1], &p2 = *p[2], &p3 = *p[3];
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

Vector3 CatmullRomPath::PointAtDistance(float distance) const {
    if (_control.empty()) return Vector3{0};
    const float length = Length();
    if (length <= 0) return _control[1];
    distance = std::clamp(distance, 0.0f, length);
    // The first sample whose length exceeds the distance closes the interval that holds it.
    const auto it = std::upper_bound(_lengths.begin(), _lengths.end(), distance);
    // At the full length the search finds no larger entry, so the last one is used. The first
    // entry is 0 and cannot exceed the distance, so hi is at least 1.
    const size_t hi = std::min(static_cast<size_t>(it - _lengths.begin()), _lengths.size() - 1);
    const size_t lo = hi - 1;
    const float span = _lengths[hi] - _lengths[lo];
    if (span <= 0) return Evaluate(static_cast<float>(lo) / _resolution);
    // The spline's speed changes inside a sample, so the linear guess is refined by Newton steps on
    // the chord length from the sample's start; the table alone leaves speed errors of several %.
    const float target = distance - _lengths[lo];
    const float u0 = static_cast<float>(lo) / _resolution, u1 = static_cast<float>(hi) / _resolution;
    const Vector3 p0 = Evaluate(u0);
    // With lo = 12 and resolution 10, a target a quarter into the span starts the search at u =
    // 1.225.
    float u = u0 + (u1 - u0) * (target / span);
    for (int i = 0; i < 3; ++i) {
        const float speed = glm::length(Tangent(u));
        if (speed <= 1e-6f) break;
        // The tangent's length approximates how fast the chord grows with u; the clamp keeps a
        // poor step inside this sample.
        u = std::clamp(u - (glm::length(Evaluate(u) - p0) - target) / speed, u0, u1);
    }
    return Evaluate(u);
}

}  // namespace Engine::Tween
