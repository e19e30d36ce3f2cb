// One animation clip of a model: keyframe tracks that move its nodes' translation, rotation or
// scale. Sampling is a binary search per track and allocates nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Anim {

enum class TrackPath { Translation, Rotation, Scale };
enum class TrackInterpolation { Step, Linear, CubicSpline };

/// A node's local placement.
struct NodePose {
    Vector3 translation{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
};

struct AnimationTrack {
    int node = -1;  // index into the model's nodes
    TrackPath path = TrackPath::Translation;
    TrackInterpolation interpolation = TrackInterpolation::Linear;
    std::vector<float> times;  // seconds, ascending
    /// Vec3 as (x, y, z, 0), quaternions as (x, y, z, w). Cubic spline tracks hold three values a
    /// key: in-tangent, value, out-tangent.
    std::vector<Vector4> values;

    /// The track's value at `time`, held at the first and last keys outside their range.
    Vector4 Sample(float time) const;
};

class AnimationClip {
public:
    std::string name;
    float duration = 0;  // the last key time of all tracks
    std::vector<AnimationTrack> tracks;

    /// Writes the sampled value of every track into `pose` (indexed like the model's nodes).
    void Apply(float time, NodePose* pose) const;
};

/// Sets one channel of a pose from a sampled track value.
void ApplyTrackValue(TrackPath path, Vector4 value, NodePose& pose);

}  // namespace Engine::Anim
