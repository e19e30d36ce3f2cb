// The single instances of one run, by class: what MonoSingleton<T>::Instance(), AdsManager::Current()
// and GameplayAnalytics::Instance() read, the one way the game reaches its singletons. The project
// container holds the run's registry (the project installer binds it), so a run starts with none
// registered and nothing a finished run registered can be reached. Code that plays without
// containers (a test's bare scenes) holds a registry of its own for as long as it plays.
#pragma once

#include <cstddef>
#include <vector>

namespace Brimvale::Utilities {

class Singletons {
public:
    /// The new registry is the current one until it goes; then the one before it is again.
    Singletons();
    ~Singletons();
    Singletons(const Singletons&) = delete;
    Singletons& operator=(const Singletons&) = delete;

    /// The current run's registry: the newest alive. In a run whose project container is not built
    /// yet, it is built (with its registry) first. Null outside any run.
    static Singletons* Current();
    /// The current run's instance of T, or null (also outside any run).
    template <typename T>
    static T* Registered() {
        Singletons* s = Current();
        return s ? s->Get<T>() : nullptr;
    }
    /// Registers `instance` (null: none) as the current run's T; outside any run it is not kept.
    template <typename T>
    static void Register(T* instance) {
        if (Singletons* s = Current()) s->Set<T>(instance);
    }

    /// The registered instance of T, or null.
    template <typename T>
    T* Get() const {
        const size_t slot = Slot<T>();
        return slot < _slots.size() ? static_cast<T*>(_slots[slot]) : nullptr;
    }
    /// Registers `instance` as the one of T (null: none).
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
    Singletons* _previous = nullptr;
};

}  // namespace Brimvale::Utilities
