/*
 * Collects the waves announced by the current WavesManager and turns them into cube entities on
 * the next update. Updates need a CubePrefabRef entity, so the system starts and stops with it;
 * stopping empties the queue but keeps the subscription, which lasts until another manager appears
 * or the system is destroyed. SpawnWave copies the cubes from a cached source entity and fills in
 * the lift data that LiftSystem, ordered after this system, animates in the same frame.
 */
#include "game/level/WaveSpawnSystem.h"

#include <climits>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "game/core/Constants.h"
#include "game/core/ExtensionMethods.h"
#include "game/level/CubePrefabRef.h"
#include "game/level/ILevelMap.h"
#include "game/level/LiftComponent.h"
#include "game/waves/WaveMath.h"
#include "game/waves/WavesManager.h"

namespace Brimvale::ECS {

using namespace Engine::Ecs;
using Engine::Vector2;
using Engine::Vector2Int;

void WaveSpawnSystem::Inject(Engine::Di::Container& c) {
    // The map may be null: IsOnPlatform then returns false for each cell and waves spawn no cubes.
    _levelMap = c.TryResolve<Level::ILevelMap>();
}

void WaveSpawnSystem::OnCreate() {
    // A random 32-bit value from the shared source, read as unsigned.
    _random = XorShiftRandom(static_cast<uint32_t>(Engine::Random::Range(INT_MIN, INT_MAX)));
    _cubePrefabQuery = GetEntityQuery(QueryDesc().With<CubePrefabRef>());
    RequireForUpdate(_cubePrefabQuery);
}

void WaveSpawnSystem::OnStartRunning() {
    SubscribeToWaves();
}

void WaveSpawnSystem::SubscribeToWaves() {
    Waves::WavesManager* manager = Waves::WavesManager::Instance();
    // This runs on every update, so an unchanged manager has to cost no more than a pointer
    // comparison. Null is remembered too, after listening has stopped.
    if (manager == _subscribedTo) return;
    _subscribedTo = manager;
    if (manager)
        _waves.Listen(manager->OnSpawnWave);
    else
        _waves.StopListening();
}

void WaveSpawnSystem::OnStopRunning() {
    // Between levels: a wave of the level that closed gets no cubes in the next one.
    _waves.Clear();
}

void WaveSpawnSystem::OnDestroy() {
    // Listening ends before the queue is cleared, so that no wave can slip in afterwards.
    // Forgetting the manager lets a later call subscribe to the same one again.
    _waves.StopListening();
    _waves.Clear();
    _subscribedTo = nullptr;
}

void WaveSpawnSystem::OnUpdate() {
    SubscribeToWaves();  // a newer waves manager replaces the one listened to
    if (_waves.Empty()) return;
    const Configs::WaveConfig& cfg = Waves::WaveMath::WaveConfig();
    _waves.TakeAll([&](const Waves::WaveSpawnCommand& w) {
        SpawnWave(cfg, Utilities::FloorToInt(w.Pos), w.Dir, w.Radius);
    });
}

bool WaveSpawnSystem::DistanceCheck(Vector2 a, Vector2 b, int radius, float& distance) {
    distance = glm::distance(a, b);
    // Both bounds are strict. For radius 3 they are 0.5 and 3.5: the centre cell at distance 0 is
    // left out, offset (1, 3) at about 3.16 is in, and (2, 3) at about 3.61 is out.
    return distance > 0.5f && distance < static_cast<float>(radius) + 0.5f;
}

bool WaveSpawnSystem::IsOnPlatform(Vector2Int cubePos) const {
    return _levelMap && _levelMap->IsOnPlatform(cubePos);
}

Entity WaveSpawnSystem::CopySource(Entity cubeTemplate) {
    EntityManager& em = Entities();
    // The cached source serves as long as the template is the same and the source still exists;
    // otherwise it is chosen again.
    if (cubeTemplate == _copySourceOf && em.Exists(_copySource)) return _copySource;
    _copySourceOf = cubeTemplate;
    _copySource = cubeTemplate;
    const auto* group = em.TryGetComponent<LinkedEntityGroup>(cubeTemplate);
    // Only a group that holds nothing but the template itself may be dropped. A template with
    // further linked entities stays its own source, so that its group is not lost from the copies.
    if (group && group->Entities.size() == 1 && group->Entities[0] == cubeTemplate) {
        _copySource = em.Instantiate(cubeTemplate);
        em.RemoveComponent<LinkedEntityGroup>(_copySource);
        // The copy becomes a template in its own right, since it serves as a source and not as a
        // cube of the wave.
        em.AddComponent(_copySource, Prefab{});
    }
    return _copySource;
}

Entity WaveSpawnSystem::SpawnCube(Entity cubeTemplate, Vector2Int pos) {
    EntityManager& em = Entities();
    Entity cube = em.Instantiate(cubeTemplate);
    em.SetComponent(cube, Translation{{static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.y)}});
    return cube;
}

void WaveSpawnSystem::LiftCube(Entity cube, float distance, float dirDeviation, int radius) {
    // The stored distance counts from the wave's starting radius: with that at 1 cell, a cube 3
    // cells from the centre gets 2.
    Entities().SetComponent(
        cube, LiftComponent{static_cast<float>(ElapsedTime()), distance - Constants::WaveAdvantageRadius,
                            dirDeviation, _random.NextFloat(), radius});
}

void WaveSpawnSystem::SpawnWave(const Configs::WaveConfig& cfg, Vector2Int c, std::optional<Vector2> dir,
                                int radius) {
    // OnUpdate runs only while a CubePrefabRef exists; a direct caller of SpawnWave has to make
    // sure of that itself.
    const Entity cubeTemplate = CopySource(_cubePrefabQuery.GetSingleton<CubePrefabRef>().CubePrefab);
    const float maxDistance = static_cast<float>(radius) + 0.5f;
    const Vector2 center(static_cast<float>(c.x), static_cast<float>(c.y));
    _cells.clear();
    // The scan order, z outside and x inside, decides which cube gets which random number as well
    // as the order of the traced cells, so changing it changes replayed results.
    for (int z = c.y - radius; z <= c.y + radius; ++z) {
        for (int x = c.x - radius; x <= c.x + radius; ++x) {
            const Vector2Int p{x, z};
            // DistanceCheck, inlined for the whole square.
            const float distance =
                glm::distance(center, Vector2(static_cast<float>(x), static_cast<float>(z)));
            // These bounds must stay the same as those in DistanceCheck.
            if (!(distance > 0.5f && distance < maxDistance)) continue;
            if (!IsOnPlatform(p)) continue;
            float dirDeviation = 0, proximity = 0;
            if (!Waves::WaveMath::IsOnSector(cfg, radius, c, dir, p, false, dirDeviation, proximity))
                continue;
            LiftCube(SpawnCube(cubeTemplate, p), distance, dirDeviation, radius);
            _cells.push_back(p);
        }
    }
    if (!Engine::Trace::Enabled()) return;
    nlohmann::json cells = nlohmann::json::array();
    for (Vector2Int p : _cells) cells.push_back({p.x, p.y});
    Engine::Trace::Emit("wave_cubes",
                        {{"center", {c.x, c.y}},
                         {"dir", dir ? nlohmann::json::array({dir->x, dir->y}) : nlohmann::json(nullptr)},
                         {"radius", radius},
                         {"angle", cfg.Angle},
                         {"cells", std::move(cells)}});
}

}  // namespace Brimvale::ECS
