// Configuration record: tuning of ragdoll launches and the death slow motion. Loaded once from assets/configs
// and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct RagdollConfig {
    Engine::Vector3 Angular{0};
    float MaxAngleDeviation = 0;
    float SlomoDelay = 0;
    float SlomoTimeScale = 0;
    float SlomoDuration = 0;
    Engine::Tween::Ease SlomoEase = Engine::Tween::DefaultEase;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, RagdollConfig& out);
};

}  // namespace Brimvale::Configs
