// The timeline shared by tweens and sequences: delay, loops, easing, callbacks, link and life.
// User code never sees this type; it holds handles (Handle.h) that share ownership of it.
//
// Time model: `_position` is the time since the tween began, delay included, or -1 before the
// first update. The active part (after the delay) is divided into loops of `duration` each.
// Moving the position renders the target; moving it past a point fires the callbacks of that point.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/InlineFunction.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace Engine::Tween {

/// A tween's callback: the captures the game uses (a few pointers, handles) are kept inline.
using Callback = InlineFunction<void()>;

}  // namespace Engine::Tween

namespace Engine::Tween::Detail {

class TweenCore {
public:
    TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    // Settings, written by the handles before the first update.
    float delay = 0;
    float duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    UpdateType updateType = UpdateType::Game;
    std::shared_ptr<ObjectLife> link;
    Callback onStart, onUpdate, onStepComplete, onComplete;

    // Bookkeeping of the manager that runs it at the top level.
    int64_t createdFrame = 0;
    bool createdDuringUpdate = false;
    bool firstUpdatePending = true;

    bool IsAlive() const { return _state == State::Alive; }
    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    /// Part of a sequence: its parent drives it, the manager does not.
    bool IsNested() const { return _parent != nullptr; }
    const TweenCore* Parent() const { return _parent; }
    void SetParent(const TweenCore* parent) { _parent = parent; }
    /// Has been moved at least once (rendered or waited on).
    bool HasRun() const { return _position >= 0 || _started; }
    bool LinkDead() const { return link && !link->object; }
    /// Delay plus every loop; infinity for endless loops.
    double FullDuration() const;

    /// Moves a top-level tween forward by dt seconds; completes it at its end.
    void Advance(double dt);
    /// Moves to `target` (clamped to the timeline), rendering and firing what lies on the way.
    /// Only a parent sequence moves a tween backwards.
    void GotoPosition(double target);
    /// Back to the very beginning (delay included) with the start values applied; OnStart does not
    /// fire again.
    void Rewind();
    /// Jumps to the end, firing the callbacks on the way, and ends the tween. An endless tween ends
    /// at the end of its current loop.
    void Complete();
    /// Ends the tween where it is, without completion.
    void Kill();

protected:
    /// Takes the start values; called once, when the delay has passed.
    virtual void Startup() {}
    /// Shows the state at active time `active`; `prevActive` is the time shown before (-1: none).
    virtual void Render(double prevActive, double active) = 0;
    /// Shows the start state again.
    virtual void OnRewind() {}
    /// Drops targets and children once the tween has ended.
    virtual void Release() {}

    /// Eased progress in [0, 1] (beyond for overshooting curves) at an active time, loops applied.
    float EasedProgress(double active) const;
    /// Loop index and time inside that loop at an active time.
    void LoopPosition(double active, int64_t& loop, double& local) const;
    /// Runs user code (a getter or setter); an exception is logged and kills the tween.
    template <typename F>
    bool Guarded(F&& f) {
        try {
            f();
            return true;
        } catch (...) {
            ReportFailure("target", std::current_exception());
            Kill();
            return false;
        }
    }
    /// Runs a callback; an exception is logged and the tween goes on.
    void Invoke(const Callback& callback);

private:
    enum class State { Alive, Completed, Killed };
    /// Keeps the tween's parts while its own code runs; the release waits for the outermost call.
    struct DepthGuard {
        explicit DepthGuard(TweenCore& c) : core(c) { ++core._depth; }
        ~DepthGuard();
        TweenCore& core;
    };

    int EffectiveLoops() const;
    int64_t StepsDone(double active) const;
    void End(State state);
    void ReleaseAll();
    void ReportFailure(const char* what, std::exception_ptr error) const;

    State _state = State::Alive;
    double _position = -1;
    bool _started = false;
    bool _reachedEnd = false;
    bool _paused = false;
    bool _releasePending = false;
    int _depth = 0;
    const TweenCore* _parent = nullptr;
};

}  // namespace Engine::Tween::Detail
