// The hand-off from scene objects to an entity system: every value raised on a signal waits here, in
// the order raised, until the system takes them all at its next update. The queue listens while it
// lives; taking keeps its storage, so a steady stream of hand-offs allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"

namespace Brimvale::Utilities {

template <typename T>
class HandOffQueue {
public:
    HandOffQueue() = default;
    HandOffQueue(const HandOffQueue&) = delete;
    HandOffQueue& operator=(const HandOffQueue&) = delete;

    /// Queues what `signal` raises from now on, instead of what the queue listened to before.
    void Listen(Engine::Signal<T>& signal) {
        _subscription = signal.Subscribe([this](const T& value) { _items.push_back(value); });
    }
    void StopListening() { _subscription.Dispose(); }
    bool IsListening() const { return _subscription.IsActive(); }

    bool Empty() const { return _items.empty(); }
    size_t Size() const { return _items.size(); }
    /// Forgets what waits.
    void Clear() { _items.clear(); }
    /// Calls `take` with every waiting value, oldest first (one handed over meanwhile included), and
    /// leaves the queue empty.
    template <typename F>
    void TakeAll(F&& take) {
        for (size_t i = 0; i < _items.size(); ++i) {
            const T item = _items[i];  // `take` may hand over more, which moves the storage
            take(item);
        }
        _items.clear();
    }

private:
    std::vector<T> _items;
    Engine::Subscription _subscription;
};

}  // namespace Brimvale::Utilities
