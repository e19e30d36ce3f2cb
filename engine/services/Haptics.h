// Haptic impulses: light and medium, gated by one global switch that the settings panel flips.
// Every impulse is in the trace (`haptic` {"strength": "light" | "medium"}) and goes to the
// platform's device (HapticsDevice): the log on a desktop, which has no vibration motor, the
// vibration call in a phone's browser. While switched off nothing is emitted at all.
// Every run starts switched on; the switch is not saved.
#pragma once

namespace Engine::Services {

enum class HapticStrength { Light, Medium };

class Haptics {
public:
    static void SetEnabled(bool enabled);
    static bool Enabled();

    /// Gives an impulse when switched on; the result says whether one was given.
    static bool Impulse(HapticStrength strength);
    static bool Light() { return Impulse(HapticStrength::Light); }
    static bool Medium() { return Impulse(HapticStrength::Medium); }

    /// "light" or "medium".
    static const char* StrengthName(HapticStrength strength);
};

}  // namespace Engine::Services
