/*
 * Each co_await stores in the routine's promise what it waits for, and the two ticks walk the
 * current run's list, resume the routines that are due and remove those that finished, failed or
 * lost their owner. A list entry owns its coroutine frame, so whoever erases the entry also
 * destroys the frame. The entry goes first, because destroying a frame runs the destructors of its
 * locals, and these may call back into this code. Routines are looked up by id after any resume,
 * as the list may have changed meanwhile.
 */
#include "engine/routine/Routines.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    frame = Time::frameCount();
    return {};
}
// The deadline is absolute: a wait of 0.5 begun at time 2.0 stores 2.5. No frame is recorded, so a
// wait of zero can end in a tick of the same frame.
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::GameTime;
    until = Time::time() + w.seconds;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::RealTime;
    until = Time::unscaledTime() + w.seconds;
    return {};
}
// The condition is not tested here; Due first calls it in a later frame.
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    frame = Time::frameCount();
    condition = std::move(w.condition);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}

RoutineState::~RoutineState() {
    Clear();
}

void RoutineState::Clear() {
    // The list is emptied before any frame is destroyed, so a Stop called from a local's
    // destructor finds nothing to destroy a second time.
    auto running = std::move(list);
    list.clear();
    for (auto& r : running) r.handle.destroy();
}

namespace {

using Running = RoutineState::Running;

std::vector<Running>& List() {
    return CurrentRun<RoutineState>::Get().list;
}
// Ids are unique across runs, so that a handle kept from an earlier run never stops another routine.
uint64_t g_nextId = 1;

bool OwnerAlive(const Running& r) {
    auto life = r.owner.lock();
    return life && life->object;
}

// The name of a running routine, for messages.
std::string NameOf(uint64_t id) {
    for (const Running& r : List())
        if (r.id == id) return r.name;
    return "a stopped routine";
}

// Resumes one routine; returns false when it has finished (or failed) and must be removed.
bool Resume(Routine::Handle handle, uint64_t id) {
    handle.resume();
    auto& p = handle.promise();
    // An exception does not leave resume(): the promise keeps it, and the final suspend keeps the
    // promise readable until the caller destroys the frame.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + " (in " + NameOf(id) + ")");
        } catch (...) {
            Log::Error("unknown exception (in " + NameOf(id) + ")");
        }
        return false;
    }
    return !handle.done();
}

bool Due(const Routine::promise_type& p, bool endOfFrame) {
    using K = Routine::WaitKind;
    // End-of-frame waits are served by this step alone; in the ordinary tick they fall to the
    // default case.
    if (endOfFrame) return p.wait == K::EndOfFrame;
    switch (p.wait) {
        case K::Frame:
            return Time::frameCount() > p.frame;
        case K::GameTime:
            // The tolerance accepts a clock that rounding left just short: 2.4999999999 meets a
            // deadline of 2.5.
            return Time::time() >= p.until - 1e-9;
        case K::RealTime:
            return Time::unscaledTime() >= p.until - 1e-9;
        case K::Until:
            return Time::frameCount() > p.frame && (!p.condition || p.condition());
        default:
            return false;
    }
}

void Step(bool endOfFrame) {
    RoutineState& state = CurrentRun<RoutineState>::Get();
    auto& list = state.list;
    // Work on a snapshot: routines started while resuming join the list for the next tick. It
    // reuses the last step's memory.
    std::vector<uint64_t> ids;
    ids.swap(state.stepping);
    ids.clear();
    for (auto& r : list) ids.push_back(r.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Running& r) { return r.id == id; });
        // A routine resumed earlier in this step may have stopped this one.
        if (it == list.end()) continue;
        // Checked before Due, since a condition may read its owner.
        if (!OwnerAlive(*it)) {
            Routine::Handle h = it->handle;
            list.erase(it);
            h.destroy();
            continue;
        }
        if (!Due(it->handle.promise(), endOfFrame)) continue;
        Routine::Handle handle = it->handle;  // resuming may start or stop other routines
        bool alive = Resume(handle, id);
        it = std::find_if(list.begin(), list.end(), [&](const Running& x) { return x.id == id; });
        if (!alive && it != list.end()) {
            list.erase(it);
            handle.destroy();
        }
    }
    state.stepping.swap(ids);
}

}  // namespace

RoutineHandle Routines::Start(const Object& owner, Routine routine, std::string name) {
    // Takes the frame from the Routine, whose destructor would otherwise destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    Running r{g_nextId++, h, owner.Life(), &owner, std::move(name)};
    // Listed before its first resume, so that NameOf finds it if it fails at once.
    List().push_back(r);
    bool alive = Resume(h, r.id);
    auto& list = List();
    auto it = std::find_if(list.begin(), list.end(), [&](const Running& x) { return x.id == r.id; });
    if (!alive) {
        if (it != list.end()) {
            list.erase(it);
            h.destroy();
        }
        return {};
    }
    return RoutineHandle(r.id);
}

void Routines::Stop(RoutineHandle handle) {
    auto& list = List();
    // An empty handle has id 0 and matches nothing, as ids start at 1.
    auto it = std::find_if(list.begin(), list.end(), [&](const Running& r) { return r.id == handle.Id(); });
    if (it == list.end()) return;
    Routine::Handle h = it->handle;
    list.erase(it);
    h.destroy();
}

void Routines::StopAll(const Object& owner) {
    auto& list = List();
    std::vector<Routine::Handle> dead;
    std::erase_if(list, [&](const Running& r) {
        if (r.ownerPtr != &owner) return false;
        dead.push_back(r.handle);
        return true;
    });
    // Destroyed after the erase is complete, so no destructor runs while the list is being
    // compacted.
    for (auto h : dead) h.destroy();
}

bool Routines::IsRunning(RoutineHandle handle) {
    for (auto& r : List())
        if (r.id == handle.Id()) return OwnerAlive(r);
    return false;
}

void Routines::Tick() {
    Step(false);
}
void Routines::TickEndOfFrame() {
    Step(true);
}
size_t Routines::Count() {
    return List().size();
}

}  // namespace Engine
