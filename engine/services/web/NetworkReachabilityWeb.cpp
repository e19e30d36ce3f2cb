// In the browser: whether the browser says it is online (the page cannot list network interfaces).
#include <emscripten.h>

#include "engine/services/NetworkReachability.h"

namespace Engine::Services {

namespace {
// clang-format off
EM_JS(int, BrowserIsOnline, (), {
    return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0;
});
// clang-format on
}  // namespace

bool NetworkReachability::IsReachable() {
    return BrowserIsOnline() != 0;
}

}  // namespace Engine::Services
