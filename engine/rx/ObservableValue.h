// A value cell: subscribers hear every change, and a new subscriber hears the current value at once.
#pragma once

#include <functional>

#include "engine/rx/Signal.h"

namespace Engine {

template <typename T>
class ObservableValue {
public:
    ObservableValue() = default;
    explicit ObservableValue(T initial) : _value(initial) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const { return _value; }
    operator const T&() const { return _value; }  // NOLINT: reads like the value
    /// Notifies subscribers when the value changes.
    void SetValue(const T& v) {
        if (v == _value) return;
        _value = v;
        _changed.Raise(_value);
    }
    ObservableValue& operator=(const T& v) {
        SetValue(v);
        return *this;
    }
    /// Replaces the value without telling anyone.
    void SetValueWithoutNotify(const T& v) { _value = v; }

    /// Calls `handler` with the current value now and with every later change.
    Subscription Subscribe(std::function<void(const T&)> handler) {
        auto sub = _changed.Subscribe(handler);
        handler(_value);
        return sub;
    }
    /// Only later changes, not the current value.
    Subscription SubscribeChanges(std::function<void(const T&)> handler) {
        return _changed.Subscribe(std::move(handler));
    }

private:
    T _value{};
    Signal<T> _changed;
};

}  // namespace Engine
