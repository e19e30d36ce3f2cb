/*
 * Fills the coin record from a settings reader, with keys spelled like the members. Prefab is read
 * as plain text and not resolved here; only the easing name is checked against known values.
 */
#include "game/core/configs/CoinsConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void CoinsConfig::Read(const Engine::SettingsReader& r, CoinsConfig& out) {
    ReadField(r, "RotationSpeed", out.RotationSpeed);
    ReadField(r, "Prefab", out.Prefab);
    ReadField(r, "TweenHeight", out.TweenHeight);
    ReadField(r, "TweenSpeed", out.TweenSpeed);
    ReadField(r, "TweenSpeedFromEnemies", out.TweenSpeedFromEnemies);
    ReadField(r, "TweenSpeedFromProps", out.TweenSpeedFromProps);
    ReadEase(r, "TweenEase", out.TweenEase);
}

}  // namespace Brimvale::Configs
