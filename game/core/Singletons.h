// The single instances of one run, by class: what MonoSingleton<T>::Instance(), AdsManager::Current()
// and GameplayAnalytics::Instance() read, the one way the game reaches its singletons. The registry
// is a part of the run's state like the engine's (Engine::CurrentRun): the project installer binds
// the run's part in the project container, so it lives and dies with the run, a new run starts with
// none registered and nothing a finished run registered can be reached. Outside any run (bare test
// scenes, tools) the process-wide standby registry serves, as the engine's standby parts do.
#pragma once

#include <cstddef>
#include <vector>

namespace Brimvale::Utilities {

class Singletons {
public:
    /// The current run's registry (in a run whose project container is not built yet, it is built
    /// first), or the standby one.
    static Singletons& Current();
    /// The current run's instance of T, or null.
    template <typename T>
    static T* Registered() {
        return Current().Get<T>();
    }
    /// Registers `instance` (null: none) as the current run's T.
    template <typename T>
    static void Register(T* instance) {
        Current().Set<T>(instance);
    }

    template <typename T>
    T* Get() const {
        const size_t slot = Slot<T>();
        return slot < _slots.size() ? static_cast<T*>(_slots[slot]) : nullptr;
    }
    template <typename T>
    void Set(T* instance) {
        const size_t slot = Slot<T>();
        if (slot >= _slots.size()) _slots.resize(slot + 1, nullptr);
        _slots[slot] = instance;
    }

private:
    /// A small number per class, the same for the whole process.
    template <typename T>
    static size_t Slot() {
        static const size_t slot = NewSlot();
        return slot;
    }
    static size_t NewSlot();

    std::vector<void*> _slots;
};

}  // namespace Brimvale::Utilities
