// Groups the coin, finish and player records for the project container.
#pragma once

#include <memory>

#include "game/core/configs/CoinsConfig.h"
#include "game/core/configs/FinishConfig.h"
#include "game/core/configs/PlayerConfig.h"

namespace Brimvale::Configs {

struct RootConfig {
    std::shared_ptr<CoinsConfig> Coins;
    std::shared_ptr<FinishConfig> Finish;
    std::shared_ptr<PlayerConfig> Player;

    /// The fields name other records ("Coins": "CoinsConfig"), loaded through the config store.
    static void Read(const Engine::SettingsReader& reader, RootConfig& out);
};

}  // namespace Brimvale::Configs
