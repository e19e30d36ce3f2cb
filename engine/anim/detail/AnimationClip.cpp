/*
 * Evaluates keyframe tracks at a given time and writes the results into an array of node poses.
 * Apply walks the tracks, Sample produces one Vector4 for each, and ApplyTrackValue stores it in
 * the channel the track's path names. Channels without a track keep what the pose already held.
 */
#include "engine/anim/detail/AnimationClip.h"

#include <algorithm>

namespace Engine::Anim {

namespace {

// Tracks store w last, while the quaternion constructor takes it first.
Quaternion ToQuat(Vector4 v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}
Vector4 FromQuat(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

Vector4 AnimationTrack::Sample(float time) const {
    const size_t keys = times.size();
    // The comparison converts to 1 for scale and 0 for translation, so a track without keys yields
    // the neutral value of its channel.
    if (keys == 0)
        return path == TrackPath::Rotation ? Vector4(0, 0, 0, 1) : Vector4(path == TrackPath::Scale);
    const bool cubic = interpolation == TrackInterpolation::CubicSpline;
    auto value = [&](size_t k) { return cubic ? values[k * 3 + 1] : values[k]; };
    if (keys == 1 || time <= times.front()) return value(0);
    if (time >= times.back()) return value(keys - 1);
    // The first key after `time`: the segment is [k - 1, k].
    const size_t k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    // With key times 0, 1, 1, 2 and time 1, k is 3 and a is 2: the later of two equal keys starts
    // the segment.
    const size_t a = k - 1;
    if (interpolation == TrackInterpolation::Step) return value(a);
    const float span = times[k] - times[a];
    const float t = span > 0 ? (time - times[a]) / span : 0.0f;
    if (cubic) {
        // Hermite segment with tangents scaled by the key spacing.
        const float t2 = t * t, t3 = t2 * t;
        // The starting key gives its out-tangent and the ending key its in-tangent. The blend is
        // not of unit length, hence the normalising of rotations below.
        Vector4 v = (2 * t3 - 3 * t2 + 1) * values[a * 3 + 1] + (t3 - 2 * t2 + t) * span * values[a * 3 + 2] +
                    (-2 * t3 + 3 * t2) * values[k * 3 + 1] + (t3 - t2) * span * values[k * 3];
        if (path == TrackPath::Rotation) v = FromQuat(glm::normalize(ToQuat(v)));
        return v;
    }
    if (path == TrackPath::Rotation) return FromQuat(glm::slerp(ToQuat(value(a)), ToQuat(value(k)), t));
    return value(a) + (value(k) - value(a)) * t;
}

void ApplyTrackValue(TrackPath path, Vector4 value, NodePose& pose) {
    switch (path) {
        case TrackPath::Translation:
            pose.translation = Vector3(value);
            break;
        case TrackPath::Rotation:
            pose.rotation = ToQuat(value);
            break;
        case TrackPath::Scale:
            pose.scale = Vector3(value);
            break;
    }
}

void AnimationClip::Apply(float time, NodePose* pose) const {
    for (const AnimationTrack& track : tracks)
        ApplyTrackValue(track.path, track.Sample(time), pose[track.node]);
}

}  // namespace Engine::Anim
