/*
 * Lends main-scene readers the current level's objects as plain pointers it does not own.
 */
#include "game/session/LevelScenesBridge.h"

namespace Brimvale {

void LevelScenesBridge::Fill(Player::IPlayerView* view, Player::IPlayerController* controller,
                             Coins::CoinsManager* coins, const Engine::Di::Container& filledBy) {
    PlayerView = view;
    PlayerController = controller;
    CoinsManager = coins;
    _filledBy = &filledBy;
}

void LevelScenesBridge::Release(const Engine::Di::Container& container) {
    // A release from an older level's container must not wipe pointers a newer level has already
    // filled in.
    if (_filledBy != &container) return;
    PlayerView = nullptr;
    PlayerController = nullptr;
    CoinsManager = nullptr;
    _filledBy = nullptr;
}

}  // namespace Brimvale
