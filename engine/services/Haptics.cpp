/*
 * Passes an impulse to the platform's device and, while tracing is on, to the trace, unless the
 * shared switch is off.
 */
#include "engine/services/Haptics.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/core/Trace.h"
#include "engine/services/HapticsDevice.h"

namespace Engine::Services {
namespace {
bool g_enabled = true;
}

void Haptics::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Haptics::Enabled() {
    return g_enabled;
}

bool Haptics::Impulse(HapticStrength strength) {
    if (!g_enabled) return false;
    const char* name = StrengthName(strength);
    HapticsDevice::Impulse(strength, name);
    if (Trace::Enabled()) Trace::Emit("haptic", {{"strength", name}});
    return true;
}

const char* Haptics::StrengthName(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light:
            return "light";
        case HapticStrength::Medium:
            return "medium";
    }
    // Reached by a number cast to the enum outside its two values. Impulse asks for the name
    // first, so it throws before the device is called.
    throw std::out_of_range("strength");
}

}  // namespace Engine::Services
