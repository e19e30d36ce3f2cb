/*
 * Finds the closest living enemy on every update, turns the object toward it and decides whether
 * the arrow shows. The choice uses the full 3D distance, while the turn and the minimum distance
 * use only x and z, so height can affect which enemy wins but not the angle.
 */
#include "game/player/NavArrow.h"

#include <glm/geometric.hpp>

#include "engine/core/Math.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"
#include "game/session/IPlayerController.h"

namespace Brimvale::Player {

using Engine::Vector2;
using Engine::Vector3;

void NavArrow::Read(Engine::SettingsReader& reader) {
    reader.Field("_minDistance", _minDistance);
    reader.Field("_arrow", _arrow);
    reader.Optional("_followPlayer", _followPlayer);
}

void NavArrow::Inject(Engine::Di::Container& container) {
    _playerController = container.TryResolve<IPlayerController>();
}

const std::vector<Enemies::EnemyView*>& NavArrow::EnemiesAlive() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<Enemies::EnemyView*> none;
    Enemies::EnemiesManager* manager = Enemies::EnemiesManager::Instance();
    return manager ? manager->EnemiesAlive() : none;
}

void NavArrow::Update() {
    // Comes first, since the search below measures from this object's position.
    if (_followPlayer && _playerController) transform().SetPosition(_playerController->Position());
    const std::vector<Enemies::EnemyView*>& enemies = EnemiesAlive();
    if (_arrow) _arrow->SetActive(!enemies.empty());
    if (enemies.empty()) return;

    const Vector3 p = transform().Position();
    Enemies::EnemyView* nearest = nullptr;
    float best = 0;
    for (Enemies::EnemyView* enemy : enemies) {
        // Ties go to the later enemy: only a strictly nearer best is kept.
        const float d = glm::length(enemy->transform().Position() - p);
        if (nearest && best < d) continue;
        nearest = enemy;
        best = d;
    }

    const Vector3 to = nearest->transform().Position() - p;
    const Vector2 d(to.x, to.z);
    const float a = Engine::Math::SignedAngle(Vector2(0, 1), d);
    // The axis is -Y to match the angle's sense in the (x, z) plane: for an enemy straight along
    // +X, forward swings a quarter turn from +Z to +X.
    transform().SetRotation(Engine::Math::AngleAxis(a, Vector3(0, -1, 0)));
    // Overrides the activation above; at exactly the minimum distance the arrow is hidden.
    if (_arrow) _arrow->SetActive(glm::length(d) > _minDistance);
}

}  // namespace Brimvale::Player
