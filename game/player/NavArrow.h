// Points the player at the nearest living enemy: turns its own object about the vertical axis so
// that its forward (+Z) looks horizontally at that enemy, and shows the arrow only while the enemy
// is farther away (horizontally) than a minimum distance. Hidden while no enemy lives. It sits on
// an object that moves with the character: a child of the character, or, with "_followPlayer", an
// object of the level that goes to the level's player every frame.
//
// Scene settings: "_minDistance" (world units), "_arrow": "#id" (the visible arrow, a child),
// "_followPlayer" (false).
#pragma once

#include <vector>

#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"

namespace Engine {
class GameObject;
}
namespace Brimvale::Enemies {
class EnemyView;
}

namespace Brimvale::Player {

class IPlayerController;

class NavArrow : public Engine::Component, public Engine::Di::IInjectable {
public:
    void Read(Engine::SettingsReader& reader) override;
    /// The level's player controller, which "_followPlayer" follows.
    void Inject(Engine::Di::Container& container) override;
    void Update() override;

    /// The enemies manager's living enemies (none without a manager).
    const std::vector<Enemies::EnemyView*>& EnemiesAlive() const;
    void SetMinDistance(float distance) { _minDistance = distance; }
    void SetArrow(Engine::GameObject* arrow) { _arrow = arrow; }

private:
    float _minDistance = 0;
    Engine::GameObject* _arrow = nullptr;
    bool _followPlayer = false;
    IPlayerController* _playerController = nullptr;
};

}  // namespace Brimvale::Player
