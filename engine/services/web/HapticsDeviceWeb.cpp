// In the browser: the page's vibration call, where the browser has one (phones' browsers mostly do;
// desktop ones and some phones' do not, and then nothing is felt).
#include <emscripten.h>

#include <string>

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
    Log::Info(std::string("haptic impulse: ") + name);
}

}  // namespace Engine::Services::HapticsDevice
