// Turns new waves into floor cubes: one cube entity, copied from the cube template, on every
// walkable cell within the wave's radius and inside its sector, with the data that drives its lift.
// Runs while a level's CubePrefabRef exists; every wave announced since its last update gets its
// cubes, in order.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/SystemBase.h"
#include "game/core/HandOffQueue.h"
#include "game/level/XorShiftRandom.h"
#include "game/waves/WaveSpawnCommand.h"

namespace Brimvale::Level {
class ILevelMap;
}
namespace Brimvale::Waves {
class WavesManager;
}
namespace Brimvale::Configs {
struct WaveConfig;
}

namespace Brimvale::ECS {

class WaveSpawnSystem : public Engine::Ecs::SystemBase, public Engine::Di::IInjectable {
public:
    /// The level container hands in the level's map (each level scene queues this system).
    void Inject(Engine::Di::Container& container) override;
    void SetLevelMap(Level::ILevelMap* levelMap) { _levelMap = levelMap; }

    /// Spawns the cubes of one wave of `radius` cells centred on cell waveCenter. Cost: one test per
    /// cell of the (2R + 1)^2 square, one entity copy per cube; no allocation once the archetype
    /// has grown.
    void SpawnWave(const Configs::WaveConfig& config, Engine::Vector2Int waveCenter,
                   std::optional<Engine::Vector2> waveDir, int radius);
    /// distance = |a - b|; true when 0.5 < distance < radius + 0.5.
    static bool DistanceCheck(Engine::Vector2 waveCenter, Engine::Vector2 cubePos, int radius,
                              float& distance);
    bool IsOnPlatform(Engine::Vector2Int cubePos) const;
    /// A copy of the template placed on cell pos (its translation (pos.x, 0, pos.y)).
    Engine::Ecs::Entity SpawnCube(Engine::Ecs::Entity cubeTemplate, Engine::Vector2Int pos);
    void LiftCube(Engine::Ecs::Entity cube, float distance, float dirDeviation, int radius);

    /// The generator of the cubes' HeightAddon (tests replay it).
    XorShiftRandom& Random() { return _random; }
    /// Waves announced and not yet turned into cubes.
    size_t PendingWaves() const { return _waves.Size(); }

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
    XorShiftRandom _random;
    Utilities::HandOffQueue<Waves::WaveSpawnCommand> _waves;
    Engine::Ecs::EntityQuery _cubePrefabQuery;
    Waves::WavesManager* _subscribedTo = nullptr;
    Engine::Ecs::Entity _copySourceOf, _copySource;
    std::vector<Engine::Vector2Int> _cells;  // the cells of the last wave, in creation order (trace)
};

}  // namespace Brimvale::ECS
