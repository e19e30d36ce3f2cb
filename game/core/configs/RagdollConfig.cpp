/*
 * Reads ragdoll launch and slow-motion tuning. The curve goes through ReadEase instead of
 * ReadField because the record stores it as an Ease, not a number or vector.
 */
#include "game/core/configs/RagdollConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void RagdollConfig::Read(const Engine::SettingsReader& r, RagdollConfig& out) {
    ReadField(r, "Angular", out.Angular);
    ReadField(r, "MaxAngleDeviation", out.MaxAngleDeviation);
    ReadField(r, "SlomoDelay", out.SlomoDelay);
    ReadField(r, "SlomoTimeScale", out.SlomoTimeScale);
    ReadField(r, "SlomoDuration", out.SlomoDuration);
    ReadEase(r, "SlomoEase", out.SlomoEase);
}

}  // namespace Brimvale::Configs
