#include "game/core/Singletons.h"

#include <atomic>

#include "engine/runtime/Runtime.h"

namespace Brimvale::Utilities {

namespace {
Singletons* g_current = nullptr;
}  // namespace

Singletons::Singletons() : _previous(g_current) {
    g_current = this;
}

Singletons::~Singletons() {
    if (g_current == this) g_current = _previous;
}

Singletons* Singletons::Current() {
    // The project container is built on the first scene of a run; a singleton may register before.
    if (!g_current && Engine::Runtime::HasInstance()) Engine::Runtime::Instance().Containers().Project();
    return g_current;
}

size_t Singletons::NewSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

}  // namespace Brimvale::Utilities
