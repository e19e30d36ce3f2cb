/*
 * Resolves three record names into shared records through ConfigStore. All names are read first,
 * so a missing one fails before any of these records is loaded.
 */
#include "game/core/configs/RootConfig.h"

#include "game/core/configs/ConfigStore.h"

namespace Brimvale::Configs {

void RootConfig::Read(const Engine::SettingsReader& r, RootConfig& out) {
    std::string coins, finish, player;
    r.Field("Coins", coins);
    r.Field("Finish", finish);
    r.Field("Player", player);
    out.Coins = ConfigStore::Get<CoinsConfig>(coins);
    out.Finish = ConfigStore::Get<FinishConfig>(finish);
    out.Player = ConfigStore::Get<PlayerConfig>(player);
}

}  // namespace Brimvale::Configs
