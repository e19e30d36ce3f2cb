/*
 * Each injection overwrites all three pointers, so nothing from an earlier container remains.
 */
#include "game/flow/LevelScenesBridge.h"

#include "engine/di/Container.h"
#include "game/player/IPlayerController.h"
#include "game/player/IPlayerView.h"
#include "game/pushables/CoinsManager.h"

namespace Brimvale {

void LevelScenesBridge::Inject(Engine::Di::Container& container) {
    PlayerView = container.TryResolve<Player::IPlayerView>();
    PlayerController = container.TryResolve<Player::IPlayerController>();
    CoinsManager = container.TryResolve<Coins::CoinsManager>();
    // Counts every injection, even one that resolves nothing.
    ++_fills;
}

}  // namespace Brimvale
