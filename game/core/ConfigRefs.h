// Main-scene access to the shared configuration records, from any scene.
#pragma once

#include <memory>

#include "game/core/MonoSingleton.h"
#include "game/core/configs/CameraConfig.h"
#include "game/core/configs/EnemyConfig.h"
#include "game/core/configs/PlayerConfig.h"
#include "game/core/configs/RagdollConfig.h"
#include "game/core/configs/WaveConfig.h"

namespace Brimvale {

class ConfigRefs : public Utilities::MonoSingletonNoCheck<ConfigRefs> {
public:
    std::shared_ptr<Configs::EnemyConfig> EnemyConfig;
    std::shared_ptr<Configs::WaveConfig> WaveConfig;
    std::shared_ptr<Configs::CameraConfig> CameraConfig;
    std::shared_ptr<Configs::RagdollConfig> RagdollConfig;
    std::shared_ptr<Configs::PlayerConfig> PlayerConfig;

    /// Each field names a record under assets/configs ("WaveConfig": "WaveConfig").
    void Read(Engine::SettingsReader& reader) override;
};

}  // namespace Brimvale
