/*
 * Inject fills the bridge from the level container and keeps its address, which tells Release
 * whose objects to drop.
 */
#include "game/flow/LevelScenesBridgeLink.h"

#include "engine/di/Container.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"
#include "game/session/LevelScenesBridge.h"

namespace Brimvale {

void LevelScenesBridgeLink::Inject(Engine::Di::Container& level) {
    _level = &level;
    _bridge.Fill(level.TryResolve<Player::IPlayerView>(), level.TryResolve<Player::IPlayerController>(),
                 level.TryResolve<Coins::CoinsManager>(), level);
}

void LevelScenesBridgeLink::Dispose() {
    // Without an earlier Inject there is nothing to release.
    if (_level) _bridge.Release(*_level);
}

}  // namespace Brimvale
