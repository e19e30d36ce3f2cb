/*
 * Keeps a begin stamp, an end stamp and a duration, and derives every answer by comparing them
 * with the current or paused time. Nothing ticks, so an unused timer costs nothing per frame.
 */
#include "game/core/Timer.h"

#include <limits>

#include "engine/core/Time.h"

namespace Brimvale::Utilities {

double Timer::Time() const {
    return static_cast<double>(static_cast<float>(Engine::Time::time()));
}

double Timer::PausableTime() const {
    return _t_Paused ? *_t_Paused : Time();
}

bool Timer::IsReady() const {
    return PausableTime() >= _t_End;
}

float Timer::Progress() const {
    // Covers new and reset timers and avoids dividing by zero.
    if (_duration <= 0) return 1.0f;
    double p = (PausableTime() - _t_Bgn) / _duration;
    if (p < 0) return 0.0f;
    return static_cast<float>(p < 1 ? p : 1.0);
}

void Timer::Add(float duration) {
    // Extends from the old end, not from now: a timer that ended at 12 and gets 3 more at time 20
    // ends at 15 and stays ready.
    _t_End += duration;
    _duration += duration;
}

void Timer::Set(std::optional<float> duration) {
    if (duration) {
        Set(*duration);
        return;
    }
    double t = Time();
    _t_Paused.reset();
    _t_Bgn = t;
    _duration = std::numeric_limits<double>::infinity();
    _t_End = t + _duration;
}

void Timer::Set(float duration) {
    double t = Time();
    _t_Paused.reset();
    _t_Bgn = t;
    _t_End = t + duration;
    _duration = duration;
}

void Timer::SetDuration(float duration) {
    _duration = duration;
    _t_End = _t_Bgn + duration;
}

void Timer::Reset() {
    _t_Bgn = _t_End = _duration = 0;
    _t_Paused.reset();
}

void Timer::Pause() {
    _t_Paused = Time();
}

void Timer::Unpause() {
    if (!_t_Paused) return;  // only valid while paused; a stray call changes nothing
    double p = *_t_Paused;
    _t_Paused.reset();
    // Shifts both stamps by the time spent paused. Set to 2 at time 10, paused at 11 and resumed
    // at 15, it runs from 14 to 16 with progress still 0.5.
    double shift = Time() - p;
    _t_Bgn += shift;
    _t_End += shift;
}

}  // namespace Brimvale::Utilities
