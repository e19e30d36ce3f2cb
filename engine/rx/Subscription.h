// Owning handle of one subscription: disposing it (or destroying it) cancels the subscription.
// The cancel keeps small captures (a weak pointer and an id) inline: subscribing allocates nothing.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/InlineFunction.h"

namespace Engine {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(InlineFunction<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : _cancel(std::exchange(o._cancel, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Dispose();
            _cancel = std::exchange(o._cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (auto c = std::exchange(_cancel, nullptr)) c();
    }
    bool IsActive() const { return static_cast<bool>(_cancel); }

private:
    InlineFunction<void()> _cancel;
};

/// Owns subscriptions; Clear() or destruction cancels them all.
class SubscriptionBag {
public:
    SubscriptionBag() = default;
    SubscriptionBag(const SubscriptionBag&) = delete;
    SubscriptionBag& operator=(const SubscriptionBag&) = delete;
    ~SubscriptionBag() { Clear(); }

    void Add(Subscription s) { _items.push_back(std::move(s)); }
    SubscriptionBag& operator+=(Subscription s) {
        Add(std::move(s));
        return *this;
    }
    void Clear() {
        // Move out first: a cancel may add to or clear this bag again.
        std::vector<Subscription> items;
        items.swap(_items);
        items.clear();
    }
    size_t Count() const { return _items.size(); }

private:
    std::vector<Subscription> _items;
};

}  // namespace Engine
