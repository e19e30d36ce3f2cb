// Configuration record: tuning of enemies: sight, waits and attack ranges. Loaded once from assets/configs
// and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct EnemyConfig {
    float Sight = 0;
    Engine::Vector2 WaitTimeBeforeAttack{0};
    float SurroundRange = 0;
    float AttackRange = 0;
    float AttackRangeBoss = 0;
    Engine::Vector2 WaitTimeBeforeHit{0};

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, EnemyConfig& out);
};

}  // namespace Brimvale::Configs
