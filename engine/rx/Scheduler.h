// Time-based streams: call something on the next frame, after a delay, or at an interval.
// Ticked once per frame by the frame loop, after the per-frame updates.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/rx/Subscription.h"

namespace Engine {

enum class TimeKind { Game, Real };

class Scheduler {
public:
    /// Calls `fn` once, in the next frame's tick.
    static Subscription NextFrame(std::function<void()> fn);
    /// Calls `fn` once when `seconds` of game (or real) time have passed.
    static Subscription Delay(double seconds, std::function<void()> fn, TimeKind kind = TimeKind::Game);
    /// Calls `fn` every `period` seconds (at most once per frame) until disposed.
    static Subscription Interval(double period, std::function<void()> fn, TimeKind kind = TimeKind::Game);

    static void Tick();
    static size_t PendingCount();
    static void Reset();
};

}  // namespace Engine
