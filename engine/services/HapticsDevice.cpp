#include "engine/services/HapticsDevice.h"

#include <string>

#include "engine/core/Log.h"

namespace Engine::Services::HapticsDevice {

void Impulse(HapticStrength, const char* name) {
    Log::Info(std::string("haptic impulse: ") + name);
}

}  // namespace Engine::Services::HapticsDevice
