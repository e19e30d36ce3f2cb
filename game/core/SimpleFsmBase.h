// A small state machine over an enumeration whose value 0 is None (not running): enter and exit
// actions per state, and a tick that checks transitions before it runs the state's work.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"

namespace Brimvale::Utilities {

/// The enumerator's name, for messages; each state enumeration provides ToString(T).
template <typename T>
class SimpleFsmBase {
public:
    using Action = std::function<void()>;
    virtual ~SimpleFsmBase() = default;

    T State() const { return _state; }
    virtual T DefaultState() const { return static_cast<T>(0); }

    virtual void Tick() {
        if (_state == static_cast<T>(0)) return;
        StateTransitions();
        StateTick();
    }

    virtual void StateTransitions() {}
    virtual void StateTick() {}

    virtual void Transition(T state) {
        if (state == _state)
            throw std::logic_error(Engine::Format("FSM is already in state: {0}", ToString(_state)));
        if (auto it = _onExitActions.find(_state); it != _onExitActions.end()) it->second();
        _state = state;
        if (auto it = _onEnterActions.find(_state); it != _onEnterActions.end()) it->second();
    }

    /// One action per state; a second registration for the same state is an error.
    void AddOnEnterAction(T state, Action action) { Add(_onEnterActions, state, std::move(action)); }
    void AddOnExitAction(T state, Action action) { Add(_onExitActions, state, std::move(action)); }

protected:
    SimpleFsmBase() = default;
    /// Sets the state to DefaultState(); call from the most derived constructor so that an override
    /// counts (a base constructor cannot reach it). Runs no enter action.
    void InitState() { _state = DefaultState(); }

private:
    static void Add(std::map<T, Action>& map, T state, Action action) {
        if (!map.emplace(state, std::move(action)).second)
            throw std::invalid_argument("An action for state " + std::string(ToString(state)) +
                                        " is already registered");
    }

    T _state = static_cast<T>(0);
    std::map<T, Action> _onEnterActions;
    std::map<T, Action> _onExitActions;
};

}  // namespace Brimvale::Utilities
