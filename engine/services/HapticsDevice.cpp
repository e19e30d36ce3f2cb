#include "engine/services/HapticsDevice.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace Engine::Services::HapticsDevice {

void Impulse(HapticStrength, const char* name) {
    char line[48];  // on the stack: impulses come with every wave
    std::snprintf(line, sizeof line, "haptic impulse: %s", name);
    Log::Info(line);
}

}  // namespace Engine::Services::HapticsDevice
