// Points the player at the nearest living enemy: turns its own object about the vertical axis so
// that its forward (+Z) looks horizontally at that enemy, and shows the arrow only while the enemy
// is farther away (horizontally) than a minimum distance. Hidden while no enemy lives. It sits on
// an object that moves with the character.
//
// Scene settings: "_minDistance" (world units), "_arrow": "#id" (the visible arrow, a child).
#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace Engine {
class GameObject;
}
namespace Brimvale::Enemies {
class EnemyView;
}

namespace Brimvale::Player {

class NavArrow : public Engine::Component {
public:
    void Read(Engine::SettingsReader& reader) override;
    void Update() override;

    /// The enemies manager's living enemies (none without a manager).
    const std::vector<Enemies::EnemyView*>& EnemiesAlive() const;
    void SetMinDistance(float distance) { _minDistance = distance; }
    void SetArrow(Engine::GameObject* arrow) { _arrow = arrow; }

private:
    float _minDistance = 0;
    Engine::GameObject* _arrow = nullptr;
};

}  // namespace Brimvale::Player
