// How main-scene components reach the objects of the level scene that is loaded now. The level
// scene's container fills it when the level loads (a binding the level lacks leaves its field
// empty) and empties it when the level goes.
#pragma once

namespace Engine::Di {
class Container;
}

namespace Brimvale {

namespace Player {
class IPlayerView;
class IPlayerController;
}  // namespace Player
namespace Coins {
class CoinsManager;
}

class LevelScenesBridge {
public:
    Player::IPlayerView* PlayerView = nullptr;
    Player::IPlayerController* PlayerController = nullptr;
    Coins::CoinsManager* CoinsManager = nullptr;

    /// Takes the objects of the level whose container is `filledBy`.
    void Fill(Player::IPlayerView* view, Player::IPlayerController* controller, Coins::CoinsManager* coins,
              const Engine::Di::Container& filledBy);
    /// Empties the fields when `container` filled them last: the level's objects go with its scene,
    /// and a main-scene reader must find nothing rather than a destroyed object.
    void Release(const Engine::Di::Container& container);

private:
    const Engine::Di::Container* _filledBy = nullptr;
};

}  // namespace Brimvale
