// Stepped routines as C++20 coroutines. A routine is a member function returning Routine that
// co_awaits one of the waits below; it runs until its first wait when started, and is stopped (its
// frame destroyed) when its owner is destroyed.
//
//   Engine::Routine Loading::LoadScenes() {
//       SetProgress(0);
//       co_await Engine::WaitFrame{};
//       ...
//   }
//   Engine::Routines::Start(*this, LoadScenes());
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

/// Resume in the next frame.
struct WaitFrame {};
/// Resume once this many seconds of game time have passed.
struct WaitSeconds {
    double seconds;
};
/// Resume once this many seconds of real time have passed.
struct WaitRealSeconds {
    double seconds;
};
/// Resume in the first frame (from the next one on) in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
/// Resume at the end of this frame, after the late updates.
struct WaitEndOfFrame {};

class Routine {
public:
    enum class WaitKind { None, Frame, GameTime, RealTime, Until, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        long long frame = 0;
        std::function<bool()> condition;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitEndOfFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

}  // namespace Engine
