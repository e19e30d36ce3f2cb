// The parts of the current run's state. One run of the engine keeps its clock, input, routines,
// streams, tweens, worlds and instance lists in one record (Engine::RunState, engine/runtime),
// which holds each part as a RunPart: while the record lives its parts are current, and the
// engine's static calls (Time::time(), Input::GetKey(), Routines::Start(), ...) reach them through
// CurrentRun<T>::Get(). Runs nest: when a run ends, the parts of the run before it are current
// again. Before any run (and in tools and tests that start none) a process-wide standby part of
// each kind serves instead.
#pragma once

namespace Engine {

template <typename T>
class CurrentRun {
public:
    /// The current run's part of type T (the process-wide standby when no run is current).
    static T& Get() {
        if (s_bound) return *s_bound;
        return Standby();
    }
    static bool IsBound() { return s_bound != nullptr; }

    /// Makes `part` current until the binding ends; the part current before comes back then.
    class Binding {
    public:
        explicit Binding(T& part) : _previous(s_bound) { s_bound = &part; }
        ~Binding() { s_bound = _previous; }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        T* _previous;
    };

private:
    static T& Standby() {
        static T part;
        return part;
    }
    static inline T* s_bound = nullptr;
};

/// A part of a run's state, current for as long as it lives: it is made current before its value
/// is constructed and stays current until the value is destroyed, so what its construction and
/// destruction call reaches the part itself.
template <typename T>
class RunPart {
public:
    RunPart() = default;
    RunPart(const RunPart&) = delete;
    RunPart& operator=(const RunPart&) = delete;

    T& operator*() { return _value; }
    T* operator->() { return &_value; }
    const T& operator*() const { return _value; }
    const T* operator->() const { return &_value; }

private:
    typename CurrentRun<T>::Binding _binding{_value};  // declared first: bound around `_value`'s life
    T _value;
};

}  // namespace Engine
