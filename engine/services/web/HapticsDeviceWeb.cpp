// In the browser: the page's vibration call, where the browser has one (phones' browsers mostly do;
// desktop ones and some phones' do not, and then nothing is felt).
#include <emscripten.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/services/Haptics.h"
#include "engine/services/HapticsDevice.h"

namespace Engine::Services::HapticsDevice {

namespace {
// clang-format off
EM_JS(void, BrowserVibrate, (int ms), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on
}  // namespace

void Impulse(HapticStrength strength, const char* name) {
    // A light tick and a firmer knock, as short as the phones' own impulses.
    BrowserVibrate(strength == HapticStrength::Light ? 12 : 30);
    char line[48];  // on the stack: impulses come with every wave
    std::snprintf(line, sizeof line, "haptic impulse: %s", name);
    Log::Info(line);
}

}  // namespace Engine::Services::HapticsDevice
