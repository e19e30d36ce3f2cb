/*
 * Drives a tween's time, loops, callbacks and ending. _position counts seconds from the start of
 * the delay and is -1 before the first move; active time is what remains after the delay. Advance,
 * Complete and a parent sequence all move it through GotoPosition, which calls Startup once, then
 * Render, then the callbacks. Callbacks may kill the tween, so its state is checked again after
 * them and the release waits for the outermost call.
 */
#include "engine/tween/detail/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Engine::Tween::Detail {

TweenCore::DepthGuard::~DepthGuard() {
    // Calls can nest when a callback moves its own tween, so only the last guard to leave carries
    // out a postponed release.
    if (--core._depth == 0 && core._releasePending) {
        core._releasePending = false;
        core.ReleaseAll();
    }
}

int TweenCore::EffectiveLoops() const {
    if (loops == 0) return 1;
    // A zero-length loop repeated forever would never end and never move: it plays once.
    if (loops < 0) return duration > 0 ? -1 : 1;
    return loops;
}

double TweenCore::FullDuration() const {
    const int n = EffectiveLoops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: a delay of 1 with 3 loops of 2 seconds gives 7.
    return static_cast<double>(delay) + std::max(0.0f, duration) * static_cast<double>(n);
}

void TweenCore::LoopPosition(double active, int64_t& loop, double& local) const {
    const int n = EffectiveLoops();
    const double d = duration;
    if (d <= 0) {
        loop = n - 1;
        local = 0;
        return;
    }
    if (active <= 0) {
        loop = 0;
        local = 0;
        return;
    }
    // A loop owns its end instant: exactly at a loop boundary the loop just played shows its end.
    loop = static_cast<int64_t>(std::ceil(active / d)) - 1;
    // Time past the last loop stays at that loop's end: 3 loops of 2 seconds at active time 7 give
    // loop 2, local 2.
    if (n > 0 && loop >= n) {
        loop = n - 1;
        local = d;
        return;
    }
    // With a duration of 2, active time 2 is loop 0 at local 2, and 2.5 is loop 1 at local 0.5.
    local = active - static_cast<double>(loop) * d;
}

int64_t TweenCore::StepsDone(double active) const {
    if (active < 0) return 0;
    const int n = EffectiveLoops();
    if (duration <= 0) return n;
    // Rounding down counts a loop as done exactly at its end, matching LoopPosition, which still
    // shows that loop there.
    const auto steps = static_cast<int64_t>(std::floor(active / duration));
    return n < 0 ? steps : std::min<int64_t>(steps, n);
}

float TweenCore::EasedProgress(double active) const {
    int64_t loop = 0;
    double local = 0;
    LoopPosition(active, loop, local);
    float f = duration > 0 ? static_cast<float>(local / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && (loop & 1)) f = 1 - f;
    return Evaluate(ease, f);
}

void TweenCore::Advance(double dt) {
    if (!IsAlive() || _paused) return;
    // The -1 of an unplayed tween is a mark, not time, so the first step counts from 0.
    GotoPosition(std::max(_position, 0.0) + dt);
    // A completion callback may have restarted or killed the tween.
    if (IsAlive() && _position >= FullDuration()) End(State::Completed);
}

void TweenCore::GotoPosition(double target) {
    if (!IsAlive()) return;
    if (LinkDead()) {
        Kill();
        return;
    }
    const double full = FullDuration();
    target = std::clamp(target, 0.0, full);
    const double prev = _position;
    if (prev >= 0 && target == prev) return;
    // From here on user code may run and end the tween; the guard keeps its callbacks and data in
    // place until this call returns.
    DepthGuard guard(*this);
    const bool forward = target > prev;
    _position = target;
    // Moving back allows onComplete to fire again when the end is next reached.
    if (!forward) _reachedEnd = false;
    if (target < delay) {
        // Stepping back into the delay shows the start state: with a delay of 1, going from 1.5 to
        // 0.5 renders from active time 0.5 to 0.
        if (!forward && _started) Render(prev >= delay ? prev - delay : -1, 0);
        return;
    }
    // Rewind leaves _started set, so a replay keeps the first start value and does not repeat
    // onStart.
    if (!_started) {
        _started = true;
        Startup();
        if (!IsAlive()) return;
        Invoke(onStart);
        if (!IsAlive()) return;
    }
    // -1 tells Render that nothing has been shown yet, which differs from having shown active time
    // 0.
    const double prevActive = prev >= delay ? prev - delay : -1;
    const double active = target - delay;
    Render(prevActive, active);
    if (!IsAlive()) return;
    Invoke(onUpdate);
    if (!forward) return;
    // One update can finish several loops: with a duration of 2, going from active time 1 to 5
    // makes two calls.
    for (int64_t n = StepsDone(active) - StepsDone(prevActive); n > 0 && IsAlive(); --n)
        Invoke(onStepComplete);
    if (IsAlive() && target >= full && !_reachedEnd) {
        _reachedEnd = true;
        Invoke(onComplete);
    }
}

void TweenCore::Rewind() {
    if (!IsAlive()) return;
    DepthGuard guard(*this);
    // A tween still in its delay has nothing to undo, and one already rewound is not rewound
    // twice.
    if (_started && _position >= 0) OnRewind();
    _position = -1;
    _reachedEnd = false;
}

void TweenCore::Complete() {
    if (!IsAlive()) return;
    if (LinkDead()) {
        Kill();
        return;
    }
    DepthGuard guard(*this);
    double end = FullDuration();
    const bool endless = std::isinf(end);
    if (endless) {
        int64_t loop = 0;
        double local = 0;
        LoopPosition(std::max(_position - delay, 0.0), loop, local);
        // An endless tween completes at the end of its current loop. With a delay of 1, a duration
        // of 2 and position 4, that is loop 1, ending at 5.
        end = delay + static_cast<double>(loop + 1) * duration;
    }
    GotoPosition(end);
    if (!IsAlive()) return;
    // GotoPosition cannot reach an infinite full duration, so onComplete has to be called here.
    if (endless) Invoke(onComplete);
    if (IsAlive()) End(State::Completed);
}

void TweenCore::Kill() {
    if (IsAlive()) End(State::Killed);
}

void TweenCore::End(State state) {
    // The state changes at once, so IsAlive turns false even inside a callback. Clearing the
    // callbacks must wait, as it would destroy a function that is still running.
    _state = state;
    if (_depth > 0) {
        _releasePending = true;
        return;
    }
    ReleaseAll();
}

void TweenCore::ReleaseAll() {
    // Callbacks often hold handles or whole objects; dropping them breaks cycles through handles.
    Release();
    onStart = nullptr;
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    link.reset();
}

void TweenCore::Invoke(const Callback& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        // The exception stops here, so a failing callback is logged and the tween plays on.
        ReportFailure("callback", std::current_exception());
    }
}

void TweenCore::ReportFailure(const char* what, std::exception_ptr error) const {
    std::string message = std::string("tween ") + what + " failed: ";
    // Rethrowing is how the stored exception's type, and with it the message, is recovered.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message += e.what();
    } catch (...) {
        message += "unknown exception";
    }
    std::string object, component;
    if (link && link->object) {
        // A linked component is reported with its game object's name as well as its own type;
        // without a link both names stay empty.
        if (auto* go = dynamic_cast<GameObject*>(link->object)) {
            object = go->Name();
        } else if (auto* c = dynamic_cast<Component*>(link->object)) {
            object = c->gameObject().Name();
            component = c->TypeName();
        }
    }
    Log::Error(message, object, component);
}

}  // namespace Engine::Tween::Detail
