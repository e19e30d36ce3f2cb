// Turns a new wave into floor cubes: one cube entity, copied from the cube template, on every
// walkable cell within the wave radius and inside the wave's sector, with the data that drives its
// lift. Runs while a level's CubePrefabRef exists.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/SystemBase.h"
#include "engine/rx/Subscription.h"
#include "game/level/XorShiftRandom.h"
#include "game/waves/WaveSpawnCommand.h"

namespace Brimvale::Level {
class ILevelMap;
}
namespace Brimvale::Waves {
class WavesManager;
}

namespace Brimvale::ECS {

class WaveSpawnSystem : public Engine::Ecs::SystemBase, public Engine::Di::IInjectable {
public:
    /// The level container hands in the level's map (each level scene queues this system).
    void Inject(Engine::Di::Container& container) override;
    void SetLevelMap(Level::ILevelMap* levelMap) { _levelMap = levelMap; }

    /// The waves manager's current radius.
    int Radius() const;
    /// Spawns the cubes of one wave centred on cell waveCenter. Cost: one test per cell of the
    /// (2R + 1)^2 square, one entity copy per cube; no allocation once the archetype has grown.
    void SpawnWave(Engine::Vector2Int waveCenter, std::optional<Engine::Vector2> waveDir);
    /// distance = |a - b|; true when 0.5 < distance < Radius + 0.5.
    bool DistanceCheck(Engine::Vector2 waveCenter, Engine::Vector2 cubePos, float& distance) const;
    bool IsOnPlatform(Engine::Vector2Int cubePos) const;
    /// A copy of the template placed on cell pos (its translation (pos.x, 0, pos.y)).
    Engine::Ecs::Entity SpawnCube(Engine::Ecs::Entity cubeTemplate, Engine::Vector2Int pos);
    void LiftCube(Engine::Ecs::Entity cube, float distance, float dirDeviation);

    /// The generator of the cubes' HeightAddon (tests replay it).
    XorShiftRandom& Random() { return _random; }
    bool HasPendingWave() const { return _waveSpawnCommand.has_value(); }

protected:
    void OnCreate() override;
    void OnStartRunning() override;
    void OnUpdate() override;
    void OnStopRunning() override;
    void OnDestroy() override;

private:
    void SubscribeToWaves();
    /// A copy source without a LinkedEntityGroup when the template is a single entity, so that a
    /// cube copy is one row copy (a group copy allocates its member list for every cube).
    Engine::Ecs::Entity CopySource(Engine::Ecs::Entity cubeTemplate);

    Level::ILevelMap* _levelMap = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    XorShiftRandom _random;
    std::optional<Waves::WaveSpawnCommand> _waveSpawnCommand;
    Engine::Ecs::EntityQuery _cubePrefabQuery;
    Waves::WavesManager* _subscribedTo = nullptr;
    Engine::Ecs::Entity _copySourceOf, _copySource;
    std::vector<Engine::Vector2Int> _cells;  // the cells of the last wave, in creation order (trace)
};

}  // namespace Brimvale::ECS
