#include "game/core/Singletons.h"

#include <atomic>

#include "engine/core/CurrentRun.h"
#include "engine/runtime/Runtime.h"

namespace Brimvale::Utilities {

Singletons& Singletons::Current() {
    using Run = Engine::CurrentRun<Singletons>;
    // The project container, which holds the run's registry, is built on the run's first scene; a
    // singleton may register before that.
    if (!Run::IsBound() && Engine::Runtime::HasInstance()) Engine::Runtime::Instance().Containers().Project();
    return Run::Get();
}

size_t Singletons::NewSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

}  // namespace Brimvale::Utilities
