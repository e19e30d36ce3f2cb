// Configuration record: tuning of coins: spin, template and the collect rise. Loaded once from assets/configs
// and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct CoinsConfig {
    float RotationSpeed = 0;
    std::string Prefab;
    float TweenHeight = 0;
    float TweenSpeed = 0;
    float TweenSpeedFromEnemies = 0;
    float TweenSpeedFromProps = 0;
    Engine::Tween::Ease TweenEase = Engine::Tween::DefaultEase;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, CoinsConfig& out);
};

}  // namespace Brimvale::Configs
