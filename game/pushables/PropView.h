// One prop: a loose object of the level that stands frozen until a wave flings it with a random
// speed and spin; it then tumbles under physics and disappears once it has lain nearly still for
// two seconds of game time. It can drop a coin the first time a wave hits it.
//
// Scene settings: "_spawnCoin" (false), "_rigidbody": "#id" (the prop's body; its own object's
// when not given).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "game/core/Timer.h"
#include "game/pushables/EPropState.h"
#include "game/waves/PushableBase.h"

#include <memory>

namespace Engine::Physics {
class Rigidbody;
}
namespace Brimvale::Coins {
class CoinsManager;
}

namespace Brimvale::Props {

class PropsManager;

class PropView : public Waves::PushableBase, public Engine::Di::IInjectable {
public:
    /// Speeds below this (units per second) count as lying still.
    static constexpr float LowVelocity = 0.1f;
    /// Game seconds a prop lies still before it disappears.
    static constexpr float SettleTime = 2.0f;

    void Read(Engine::SettingsReader& reader) override;
    /// The level's coins manager (for the dropped coin).
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Takes one push per wave, while the prop is within the heights that waves reach.
    void ApplyWaveImpulse(Waves::PushCommand command) override;
    bool IsLowVelocity() const;
    bool ShouldBePushed(float waveSpawnTime) const;
    void Push(float waveSpawnTime, Engine::Vector3 impulseDir);
    void SpawnCoin();

    EPropState State() const { return _state; }
    bool IsCoinSpawned() const { return _isCoinSpawned; }
    void SetSpawnCoin(bool spawnCoin) { _spawnCoin = spawnCoin; }
    void SetCoinsManager(Coins::CoinsManager* manager);

private:
    bool _spawnCoin = false;
    Engine::Physics::Rigidbody* _rigidbody = nullptr;
    Coins::CoinsManager* _coinsManager = nullptr;
    std::weak_ptr<const void> _coinsManagerLife;
    std::unique_ptr<Utilities::ITimer> _timer = std::make_unique<Utilities::Timer>();
    bool _isCoinSpawned = false;
    float _lastWaveSpawnTime = 0;
    EPropState _state = EPropState::None;
    Engine::WeakRef<PropsManager> _bookedWith;
};

}  // namespace Brimvale::Props
