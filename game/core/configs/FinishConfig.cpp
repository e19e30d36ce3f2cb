/*
 * Loads the finish jump, the UI hide time and two slow-motion steps, each with its own delay,
 * duration and value. A member added to the record stays at zero until a line here reads it.
 */
#include "game/core/configs/FinishConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void FinishConfig::Read(const Engine::SettingsReader& r, FinishConfig& out) {
    ReadField(r, "JumpDelay", out.JumpDelay);
    ReadField(r, "JumpHeight", out.JumpHeight);
    ReadField(r, "JumpDuration", out.JumpDuration);
    ReadField(r, "HideUiTime", out.HideUiTime);
    ReadField(r, "SlomoDelay1", out.SlomoDelay1);
    ReadField(r, "SlomoDuration1", out.SlomoDuration1);
    ReadField(r, "SlomoValue1", out.SlomoValue1);
    ReadField(r, "SlomoDelay2", out.SlomoDelay2);
    ReadField(r, "SlomoDuration2", out.SlomoDuration2);
    ReadField(r, "SlomoValue2", out.SlomoValue2);
}

}  // namespace Brimvale::Configs
