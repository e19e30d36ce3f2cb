// Time-based streams: call something on the next frame, after a delay, or at an interval.
// Ticked once per frame by the frame loop, after the per-frame updates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CurrentRun.h"
#include "engine/rx/Subscription.h"

namespace Engine {

enum class TimeKind { Game, Real };

/// The streams waiting to fire in one run (a part of the run's state). Subscriptions hold the
/// queue weakly, so disposing one after its run has ended does nothing.
struct SchedulerState {
    struct Entry {
        uint64_t id;
        std::function<void()> fn;
        int64_t frame;  // NextFrame: the frame it was scheduled in
        double due;     // Delay / Interval: when it fires next
        double period;  // Interval: > 0
        TimeKind kind;
        bool nextFrame;
    };
    struct Queue {
        std::vector<Entry> entries;
        uint64_t nextId = 1;
    };
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
};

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
};

}  // namespace Engine
