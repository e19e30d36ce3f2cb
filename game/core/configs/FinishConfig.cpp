/*
 * Fills a FinishConfig from a settings reader, with range checks on the slow-motion values.
 */
#include "game/core/configs/FinishConfig.h"

#include "engine/core/Time.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void FinishConfig::Read(const Engine::SettingsReader& r, FinishConfig& out) {
    ReadField(r, "JumpDelay", out.JumpDelay);
    ReadField(r, "JumpHeight", out.JumpHeight);
    ReadField(r, "JumpDuration", out.JumpDuration);
    ReadField(r, "HideUiTime", out.HideUiTime);
    // Both ends are allowed, so a delay of 0 passes and 86400 is the largest accepted.
    ReadField(r, "SlomoDelay1", out.SlomoDelay1, 0, kMaxSeconds);
    ReadField(r, "SlomoDuration1", out.SlomoDuration1, 0, kMaxSeconds);
    // Bounded by the engine's own limit for time scales; 0 is accepted.
    ReadField(r, "SlomoValue1", out.SlomoValue1, 0, Engine::Time::kMaxTimeScale);
    ReadField(r, "SlomoDelay2", out.SlomoDelay2, 0, kMaxSeconds);
    ReadField(r, "SlomoDuration2", out.SlomoDuration2, 0, kMaxSeconds);
    ReadField(r, "SlomoValue2", out.SlomoValue2, 0, Engine::Time::kMaxTimeScale);
}

}  // namespace Brimvale::Configs
