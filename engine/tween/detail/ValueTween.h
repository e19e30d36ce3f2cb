// A tween of one value read and written through a getter and a setter: float, Vector2, Vector3 or
// Color. The start is read when the delay has passed, unless a "from" value was given.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween::Detail {

template <typename T>
inline constexpr bool IsTweenable = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                                    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <typename T>
T LerpUnclamped(const T& a, const T& b, float t) {
    if constexpr (std::is_same_v<T, Color>) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    } else {
        return a + (b - a) * t;
    }
}

template <typename T>
class ValueTween final : public TweenCore {
    static_assert(IsTweenable<T>, "tweens animate float, Vector2, Vector3 or Color values");

public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float seconds)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {
        duration = seconds;
    }

    /// Treats the value as Euler angles in degrees; Fast turns each axis the shorter way.
    void SetAngles(RotateMode mode) { _angles = mode == RotateMode::Fast; }
    /// Starts from `start` instead of the value at start time; shown at once when `applyNow`.
    void SetFrom(T start, bool applyNow) {
        _start = start;
        _hasStart = true;
        if (applyNow) Apply(start);
    }
    /// Swaps the ends: from the given end value (shown at once) back to the current value.
    void SetFromCurrent() {
        T current{};
        if (!Guarded([&] { current = _getter(); })) return;
        const T from = _end;
        _end = current;
        SetFrom(from, true);
    }

protected:
    void Startup() override {
        if (!_hasStart && !Guarded([&] { _start = _getter(); })) return;
        if (_angles) _end = ShortestEnd(_start, _end);
    }
    void Render(double, double active) override { Apply(LerpUnclamped(_start, _end, EasedProgress(active))); }
    void OnRewind() override { Apply(_start); }
    void Release() override {
        _getter = nullptr;
        _setter = nullptr;
    }

private:
    void Apply(const T& v) {
        Guarded([&] { _setter(v); });
    }
    static T ShortestEnd(const T& start, const T& end) {
        if constexpr (std::is_same_v<T, float>) {
            return start + Math::DeltaAngle(start, end);
        } else if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Vector2>) {
            T out = end;
            for (int i = 0; i < T::length(); ++i) out[i] = start[i] + Math::DeltaAngle(start[i], end[i]);
            return out;
        } else {
            return end;
        }
    }

    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end;
    bool _hasStart = false;
    bool _angles = false;
};

}  // namespace Engine::Tween::Detail
