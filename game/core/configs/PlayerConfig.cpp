/*
 * Copies running speed and dash tuning into a record that ConfigStore caches only after Read
 * returns without throwing.
 */
#include "game/core/configs/PlayerConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void PlayerConfig::Read(const Engine::SettingsReader& r, PlayerConfig& out) {
    ReadField(r, "Speed", out.Speed);
    ReadField(r, "DashDistance", out.DashDistance);
    ReadField(r, "DashTime", out.DashTime);
}

}  // namespace Brimvale::Configs
