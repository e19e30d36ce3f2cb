// Where playback of one state is in its clip, and which timed events a step passes. Each event
// is passed exactly once each time playback goes over it: also when one step jumps over several
// events, wraps around a loop (even more than once) or runs backwards. An event at the start of
// the clip is passed by the first step after entering the state, and again at every wrap.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/detail/AnimatorController.h"

namespace Engine::Anim {

class PlaybackCursor {
public:
    /// Wraps at most this many times in one step; the rest of a longer step is skipped unannounced.
    static constexpr int kMaxWrapsPerStep = 64;

    void Reset() {
        _time = 0;
        _atStart = true;
    }
    float Time() const { return _time; }

    /// Moves playback by `delta` seconds of clip time in a clip of `duration` seconds and calls
    /// `raise(event)` for every event passed, in playback order. When `raise` returns false (the
    /// state was left), the step ends there. A zero step passes nothing.
    template <typename Raise>
    void Advance(float delta, float duration, bool loop, const std::vector<AnimationEventDef>& events,
                 Raise&& raise) {
        if (delta == 0 || !std::isfinite(delta)) return;
        if (!(duration > 0)) loop = false;
        bool inclusive = _atStart;
        _atStart = false;
        if (delta > 0) {
            float target = _time + delta;
            for (int wraps = 0;; ++wraps) {
                const float end = std::min(target, duration);
                for (const AnimationEventDef& e : events)
                    if ((e.time > _time || (inclusive && e.time == _time)) && e.time <= end && !raise(e))
                        return;
                if (!loop || target <= duration) {
                    _time = end;
                    return;
                }
                if (wraps == kMaxWrapsPerStep) {
                    _time = std::fmod(target, duration);
                    return;
                }
                // The wrap instant is both the clip's end and its start: events at 0 are due too.
                target -= duration;
                _time = 0;
                inclusive = true;
            }
        }
        float target = _time + delta;
        for (int wraps = 0;; ++wraps) {
            const float end = std::max(target, 0.0f);
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if ((it->time < _time || (inclusive && it->time == _time)) && it->time >= end && !raise(*it))
                    return;
            if (!loop || target >= 0) {
                _time = end;
                return;
            }
            if (wraps == kMaxWrapsPerStep) {
                _time = duration + std::fmod(target, duration);
                return;
            }
            target += duration;
            _time = duration;
            inclusive = true;
        }
    }

private:
    float _time = 0;
    bool _atStart = true;
};

}  // namespace Engine::Anim
