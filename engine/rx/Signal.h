// Synchronous event streams. Raising calls every current subscriber in subscription order; a
// subscriber added while raising is called from the next raise on, one removed is not called again.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Subscription.h"

namespace Engine {

namespace Detail {
template <typename... Args>
struct SignalState {
    struct Slot {
        uint64_t id;
        // Shared, so that a raise holds the handler it runs (which may unsubscribe itself) without
        // copying the function and its captures.
        std::shared_ptr<const std::function<void(const Args&...)>> fn;
    };
    std::vector<Slot> slots;
    uint64_t nextId = 1;
    int raising = 0;
    bool dirty = false;  // slots with an empty fn wait for removal

    void Compact() {
        if (raising > 0 || !dirty) return;
        std::erase_if(slots, [](const Slot& s) { return !s.fn; });
        dirty = false;
    }
};
}  // namespace Detail

template <typename... Args>
class Signal {
    static_assert(sizeof...(Args) <= 1, "Signal carries at most one value");

public:
    using Handler = std::function<void(const Args&...)>;

    Signal() : _state(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Subscription Subscribe(Handler handler) {
        uint64_t id = _state->nextId++;
        _state->slots.push_back({id, std::make_shared<const Handler>(std::move(handler))});
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            auto s = weak.lock();
            if (!s) return;
            for (auto& slot : s->slots)
                if (slot.id == id) {
                    slot.fn = nullptr;
                    s->dirty = true;
                }
            s->Compact();
        });
    }
    /// Only the raises for which `predicate` holds reach the handler.
    template <typename Pred>
    Subscription SubscribeWhere(Pred predicate, Handler handler) {
        return Subscribe([predicate = std::move(predicate), handler = std::move(handler)](const Args&... a) {
            if (predicate(a...)) handler(a...);
        });
    }

    void Raise(const Args&... args) {
        auto keep = _state;  // a handler may destroy the signal's owner
        ++keep->raising;
        size_t count = keep->slots.size();
        for (size_t i = 0; i < count && i < keep->slots.size(); ++i) {
            if (!keep->slots[i].fn) continue;
            const auto fn = keep->slots[i].fn;  // the slot vector may grow while fn runs
            (*fn)(args...);
        }
        --keep->raising;
        keep->Compact();
    }
    void operator()(const Args&... args) { Raise(args...); }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& s : _state->slots) n += s.fn ? 1 : 0;
        return n;
    }

private:
    using State = Detail::SignalState<Args...>;
    std::shared_ptr<State> _state;
};

}  // namespace Engine
