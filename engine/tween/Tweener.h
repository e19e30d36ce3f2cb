// Handle to a tween of one value; adds the "from" forms to the common operations.
#pragma once

#include <memory>
#include <utility>

#include "engine/tween/Handle.h"
#include "engine/tween/detail/ValueTween.h"

namespace Engine::Tween {

template <typename T>
class Tweener : public HandleOps<Tweener<T>> {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<Detail::ValueTween<T>> core) : HandleOps<Tweener<T>>(std::move(core)) {}

    /// Reverses the tween: the value jumps to the given end value now and tweens back to the value
    /// it has now.
    Tweener& From() {
        if (auto* c = Core()) c->SetFromCurrent();
        return *this;
    }
    /// Starts from `start` rather than from the value at start time. With `applyNow` the value jumps
    /// to `start` at once (and waits there during the delay); otherwise when the tween begins.
    Tweener& From(T start, bool applyNow = true) {
        if (auto* c = Core()) c->SetFrom(start, applyNow);
        return *this;
    }

private:
    Detail::ValueTween<T>* Core() const {
        auto* c = static_cast<Detail::ValueTween<T>*>(this->_core.get());
        return c && c->IsAlive() && !c->HasRun() ? c : nullptr;
    }
};

}  // namespace Engine::Tween
