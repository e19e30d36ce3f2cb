// In the browser: whether the browser says it is online (the page cannot list network interfaces).
#include <emscripten.h>

#include "engine/services/NetworkReachability.h"

namespace Engine::Services {

namespace {
EM_JS(int, BrowserIsOnline, (), { return (typeof navigator == = 'undefined' || navigator.onLine) ? 1 : 0; });
}  // namespace

bool NetworkReachability::IsReachable() {
    return BrowserIsOnline() != 0;
}

}  // namespace Engine::Services
