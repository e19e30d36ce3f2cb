// Where a haptic impulse goes on this platform: on a desktop, which has no vibration motor, the log;
// in a phone's browser, its vibration call (web/HapticsDeviceWeb.cpp).
#pragma once

namespace Engine::Services {

enum class HapticStrength;

namespace HapticsDevice {
/// Gives one impulse of `strength` (named `name`, "light" or "medium").
void Impulse(HapticStrength strength, const char* name);
}  // namespace HapticsDevice

}  // namespace Engine::Services
