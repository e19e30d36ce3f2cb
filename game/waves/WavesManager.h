// Keeps the live waves of the current level: announces each new wave to the floor, grows its hit
// radius every frame, pushes every pushable inside its radius and sector, gives a light haptic
// impulse when a wave is halfway grown, and publishes the waves' average sideways reach.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"
#include "game/core/configs/WaveConfig.h"
#include "game/waves/PushCommand.h"
#include "game/waves/PushableSets.h"
#include "game/waves/WaveSpawnCommand.h"

namespace Brimvale::Waves {

class WavesManager : public Utilities::MonoSingletonNoCheck<WavesManager> {
public:
    /// Raised once for every new wave, inside SpawnWave, before the wave joins the live waves.
    Engine::Signal<WaveSpawnCommand> OnSpawnWave;
    /// The wave radius in cells (at least 2) that a new wave takes with it. Copied from the
    /// configuration at every level load; the final wave of a level may set another.
    int Radius = 2;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Starts a wave at ground-plane position pos; no direction makes a super wave (full circle).
    void SpawnWave(Engine::Vector2 pos, std::optional<Engine::Vector2> dir);

    /// Mean over the live waves of (direction X x hit radius); 0 without waves.
    float AverageX() const { return _averageX; }
    /// The sector test of `wave` for an object at ground-plane position enemyPos (the opening
    /// widens toward the centre).
    static bool IsOnSector(const Configs::WaveConfig& config, const WaveSpawnCommand& wave,
                           Engine::Vector2 enemyPos, float& proximity);

    const std::vector<WaveSpawnCommand>& Waves() const { return _waves; }
    const Configs::WaveConfig& WaveConfig() const;

private:
    struct PendingPush {
        PushCommand Command;
        EPushableKind Kind;
    };
    void CollectObjectsToPush(const Configs::WaveConfig& config, const WaveSpawnCommand& wave, float radius);
    void CollectObjectsToPush(const Configs::WaveConfig& config, const WaveSpawnCommand& wave, float radius,
                              EPushableKind kind, std::span<PushableBase* const> pushables);
    void Push();
    void RemoveWave(int waveIndex);
    void OnLevelLoaded();
    void OnLevelClosed();
    /// Writes the trace's push event the first time a wave reaches an object.
    void ReportPush(const PendingPush& push);

    float _averageX = 0;
    Engine::SubscriptionBag _lifetimeDisposables;
    std::vector<WaveSpawnCommand> _waves;
    std::vector<PendingPush> _toPush;
    // (wave spawn time, object) pairs already written to the trace; dropped with their wave.
    std::vector<std::pair<float, const PushableBase*>> _reported;
};

}  // namespace Brimvale::Waves
