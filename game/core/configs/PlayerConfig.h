// Configuration record: tuning of the player: running speed and dash. Loaded once from assets/configs and
// shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct PlayerConfig {
    float Speed = 0;
    float DashDistance = 0;
    float DashTime = 0;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, PlayerConfig& out);
};

}  // namespace Brimvale::Configs
