/*
 * Runs completion listeners once, in the order they were added.
 */
#include "engine/scene/AsyncOperation.h"

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> listener) {
    if (_done) {
        listener(*this);
        return;
    }
    _listeners.push_back(std::move(listener));
}

void AsyncOperation::Complete() {
    if (_done) return;
    // Set before the listeners run, so one that calls OnCompleted again is answered at once
    // instead of being queued.
    _done = true;
    _progress = 1.0f;
    auto listeners = std::move(_listeners);
    _listeners.clear();
    for (auto& l : listeners) l(*this);
}

}  // namespace Engine
