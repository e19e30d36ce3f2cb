// Runs routines: resumes each one when its wait is over. Ticked by the frame loop (frame and time
// waits after the per-frame updates; end-of-frame waits after the late updates).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CurrentRun.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace Engine {

/// The routines running in one run (a part of the run's state); its end destroys them.
struct RoutineState {
    struct Running {
        uint64_t id;
        Routine::Handle handle;
        std::weak_ptr<ObjectLife> owner;
        const Object* ownerPtr;
        std::string name;
    };

    RoutineState() = default;
    ~RoutineState();
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;

    /// Destroys every routine.
    void Clear();

    std::vector<Running> list;
    std::vector<uint64_t> stepping;  // the ids a step walks, kept for their memory (two steps a frame)
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    uint64_t Id() const { return _id; }
    explicit operator bool() const { return _id != 0; }

private:
    uint64_t _id = 0;
};

class Routines {
public:
    /// Runs the routine now up to its first wait; `owner`'s destruction stops it. `name` is used
    /// when an exception escapes the routine (it is logged and the routine ends).
    static RoutineHandle Start(const Object& owner, Routine routine, std::string name = "routine");
    static void Stop(RoutineHandle handle);
    static void StopAll(const Object& owner);
    static bool IsRunning(RoutineHandle handle);

    /// Resumes routines waiting for a frame, a time or a condition.
    static void Tick();
    /// Resumes routines waiting for the end of the frame.
    static void TickEndOfFrame();
    static size_t Count();
};

}  // namespace Engine
