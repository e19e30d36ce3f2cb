// Handles to tweens and sequences. A handle shares ownership of its tween, so it stays safe to use
// after the tween has completed or been killed: it then reads inactive and its controls do nothing.
// An empty handle ("no tween") behaves the same. Settings take effect when given before the
// tween's first update; the calls chain: Tween::To(...).SetDelay(0.5f).SetEase(Ease::InOutSine).
// The parts of a sequence are driven by the sequence: control the sequence, not its parts (Kill on
// a part still stops it from being shown).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween {

/// The operations every handle has; `Self` is the handle type, so chained calls keep it.
template <typename Self>
class HandleOps {
public:
    /// Seconds to wait before starting. OnStart fires, and the start value is taken, after it.
    Self& SetDelay(float seconds) {
        return Set([&](auto& c) { c.delay = std::max(0.0f, seconds); });
    }
    Self& SetEase(Ease ease) {
        return Set([&](auto& c) { c.ease = ease; });
    }
    /// `count` plays (Infinite or any negative count: forever; 0 counts as 1).
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Set([&](auto& c) {
            c.loops = count;
            c.loopType = type;
        });
    }
    /// Game (scaled) or real (unscaled) time. Parts of a sequence follow the sequence's clock.
    Self& SetUpdate(UpdateType type) {
        return Set([&](auto& c) { c.updateType = type; });
    }
    /// The tween is killed, without completion, once `owner` has been destroyed.
    Self& SetLink(const Object& owner) {
        return Set([&](auto& c) { c.link = owner.Life(); });
    }
    /// When the delay has passed and the tween begins, once.
    Self& OnStart(Callback f) {
        return Set([&](auto& c) { c.onStart = std::move(f); });
    }
    /// After every change of the value.
    Self& OnUpdate(Callback f) {
        return Set([&](auto& c) { c.onUpdate = std::move(f); });
    }
    /// At the end of every loop.
    Self& OnStepComplete(Callback f) {
        return Set([&](auto& c) { c.onStepComplete = std::move(f); });
    }
    /// When the tween reaches its end (not when it is killed without completion).
    Self& OnComplete(Callback f) {
        return Set([&](auto& c) { c.onComplete = std::move(f); });
    }

    /// Ends the tween. With `complete` it first jumps to its end, firing the callbacks on the way
    /// (OnStart, OnComplete); without, the target keeps the value it has and nothing fires.
    void Kill(bool complete = false) {
        if (auto c = _core) complete && !c->IsNested() ? c->Complete() : c->Kill();
    }
    void Pause() {
        if (_core && !_core->IsNested()) _core->SetPaused(true);
    }
    void Play() {
        if (_core && !_core->IsNested()) _core->SetPaused(false);
    }
    /// Back to the beginning (delay included) showing the start values; keeps the paused state.
    void Rewind() {
        if (auto c = _core; c && !c->IsNested()) c->Rewind();
    }
    /// Rewind, then play.
    void Restart() {
        Rewind();
        Play();
    }

    /// Neither completed nor killed.
    bool IsActive() const { return _core && _core->IsAlive(); }
    /// Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const { return IsActive() && !_core->IsPaused(); }
    /// Seconds from start to end: delay plus every loop (infinity for endless loops).
    double Duration() const { return _core ? _core->FullDuration() : 0.0; }

    /// True when the handle refers to a tween, running or not.
    explicit operator bool() const { return _core != nullptr; }
    /// Forgets the tween (which goes on running).
    void Reset() { _core.reset(); }
    template <typename Other>
    bool operator==(const HandleOps<Other>& other) const {
        return _core == other._core;
    }

protected:
    HandleOps() = default;
    explicit HandleOps(std::shared_ptr<Detail::TweenCore> core) : _core(std::move(core)) {}

    template <typename F>
    Self& Set(F&& f) {
        if (_core && _core->IsAlive()) f(*_core);
        return static_cast<Self&>(*this);
    }

    template <typename>
    friend class HandleOps;
    friend class Handle;
    friend class Sequence;
    std::shared_ptr<Detail::TweenCore> _core;
};

/// A handle to any tween or sequence; every other handle converts to it.
class Handle : public HandleOps<Handle> {
public:
    Handle() = default;
    template <typename Other>
    Handle(const HandleOps<Other>& other) : HandleOps(other._core) {}  // NOLINT: implicit on purpose
    explicit Handle(std::shared_ptr<Detail::TweenCore> core) : HandleOps(std::move(core)) {}
};

}  // namespace Engine::Tween
