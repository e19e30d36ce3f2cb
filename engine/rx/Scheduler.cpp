/*
 * Keeps the current run's queue of pending calls and fires those that are due. The three
 * scheduling calls differ in how they fill an Entry; Add gives it an id and returns a Subscription
 * that cancels by that id. Cancelling, or firing a one-shot, just empties the entry's function,
 * and Tick erases empty entries after its loop, so indices hold while callbacks run.
 */
#include "engine/rx/Scheduler.h"

#include <memory>
#include <vector>

#include "engine/core/Time.h"

namespace Engine {
namespace {

using Entry = SchedulerState::Entry;
using State = SchedulerState::Queue;

std::shared_ptr<State>& GetState() {
    return CurrentRun<SchedulerState>::Get().queue;
}

double Now(TimeKind k) {
    return k == TimeKind::Game ? Time::time() : Time::unscaledTime();
}

Subscription Add(Entry e) {
    auto& state = GetState();
    e.id = state->nextId++;
    uint64_t id = e.id;
    state->entries.push_back(std::move(e));
    std::weak_ptr<State> weak = state;
    // Finds the entry by id, since positions shift when Tick erases; an id already gone matches
    // nothing.
    return Subscription([weak, id] {
        if (auto s = weak.lock())
            for (auto& entry : s->entries)
                if (entry.id == id) entry.fn = nullptr;
    });
}

}  // namespace

Subscription Scheduler::NextFrame(std::function<void()> fn) {
    return Add({0, std::move(fn), Time::frameCount(), 0, 0, TimeKind::Game, true});
}

Subscription Scheduler::Delay(double seconds, std::function<void()> fn, TimeKind kind) {
    return Add({0, std::move(fn), 0, Now(kind) + seconds, 0, kind, false});
}

Subscription Scheduler::Interval(double period, std::function<void()> fn, TimeKind kind) {
    // Tick treats an entry as repeating when its period is above 0, so zero or less must become a
    // small positive number.
    if (period <= 0) period = 1e-6;
    return Add({0, std::move(fn), 0, Now(kind) + period, period, kind, false});
}

void Scheduler::Tick() {
    auto state = GetState();
    size_t count = state->entries.size();  // entries added while ticking wait for the next tick
    for (size_t i = 0; i < count && i < state->entries.size(); ++i) {
        Entry& e = state->entries[i];
        if (!e.fn) continue;
        bool fire = e.nextFrame ? Time::frameCount() > e.frame : Now(e.kind) >= e.due - 1e-9;
        if (!fire) continue;
        // A stream that fires once gives its function up; a repeating one keeps it, so the call
        // runs on a copy (the entries may move while it runs).
        std::function<void()> fn;
        if (e.period > 0) {
            fn = e.fn;
            e.due += e.period;
            // Missed beats are dropped: with period 0.5 and due 10.0, a tick at 11.3 first gets
            // 10.5, already past, so the next is 11.8; a tick at 10.2 keeps 10.5.
            if (e.due <= Now(e.kind)) e.due = Now(e.kind) + e.period;
        } else {
            fn = std::move(e.fn);
            e.fn = nullptr;
        }
        fn();
    }
    std::erase_if(state->entries, [](const Entry& e) { return !e.fn; });
}

size_t Scheduler::PendingCount() {
    size_t n = 0;
    for (auto& e : GetState()->entries) n += e.fn ? 1 : 0;
    return n;
}

}  // namespace Engine
