/*
 * Fills the enemy record from JSON keys spelled like its members. The two waits are vectors
 * because EnemyView draws a random time from each of them as a range.
 */
#include "game/core/configs/EnemyConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void EnemyConfig::Read(const Engine::SettingsReader& r, EnemyConfig& out) {
    ReadField(r, "Sight", out.Sight);
    ReadField(r, "WaitTimeBeforeAttack", out.WaitTimeBeforeAttack);
    ReadField(r, "SurroundRange", out.SurroundRange);
    ReadField(r, "AttackRange", out.AttackRange);
    ReadField(r, "AttackRangeBoss", out.AttackRangeBoss);
    ReadField(r, "WaitTimeBeforeHit", out.WaitTimeBeforeHit);
}

}  // namespace Brimvale::Configs
