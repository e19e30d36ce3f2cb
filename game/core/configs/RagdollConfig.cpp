/*
 * Fills a RagdollConfig from a settings reader, with range checks on the slow-motion numbers and
 * the easing parsed from its name.
 */
#include "game/core/configs/RagdollConfig.h"

#include "engine/core/Time.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void RagdollConfig::Read(const Engine::SettingsReader& r, RagdollConfig& out) {
    ReadField(r, "Angular", out.Angular);
    ReadField(r, "MaxAngleDeviation", out.MaxAngleDeviation);
    ReadField(r, "SlomoDelay", out.SlomoDelay, 0, kMaxSeconds);
    // Accepts 0 up to and including the engine's largest time scale.
    ReadField(r, "SlomoTimeScale", out.SlomoTimeScale, 0, Engine::Time::kMaxTimeScale);
    ReadField(r, "SlomoDuration", out.SlomoDuration, 0, kMaxSeconds);
    ReadEase(r, "SlomoEase", out.SlomoEase);
}

}  // namespace Brimvale::Configs
