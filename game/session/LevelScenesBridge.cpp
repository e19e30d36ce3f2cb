#include "game/session/LevelScenesBridge.h"

#include "engine/di/Container.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"

namespace Brimvale {

void LevelScenesBridge::Inject(Engine::Di::Container& container) {
    PlayerView = container.TryResolve<Player::IPlayerView>();
    PlayerController = container.TryResolve<Player::IPlayerController>();
    CoinsManager = container.TryResolve<Coins::CoinsManager>();
    _filledBy = &container;
    ++_fills;
}

void LevelScenesBridge::Release(const Engine::Di::Container& container) {
    if (_filledBy != &container) return;
    PlayerView = nullptr;
    PlayerController = nullptr;
    CoinsManager = nullptr;
    _filledBy = nullptr;
}

}  // namespace Brimvale
