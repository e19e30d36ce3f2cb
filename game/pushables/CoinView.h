// One coin. A placed coin spins in place until a body touches its trigger or a wave reaches it;
// a dropped coin starts collected. Collecting adds the coin's value to the player's coins at once,
// then the coin rises, shrinks and vanishes, leaving its beam-up effect behind.
//
// Scene settings: "_type": "Normal" | "FromEnemy" | "FromProp" (a placed coin is "Normal"),
// "_value" (1), "_collider": "#id" (its pick-up trigger), "_beamUpFx": "#id" (a child, inactive
// until the rise ends).
#pragma once

#include <memory>

#include "engine/di/Container.h"
#include "engine/di/Interfaces.h"
#include "engine/tween/Tweener.h"
#include "game/pushables/ECoinType.h"
#include "game/waves/PushableBase.h"

namespace Engine::Physics {
class Collider;
}
namespace Brimvale::Configs {
struct CoinsConfig;
}

namespace Brimvale::Coins {

class CoinsManager;

class CoinView : public Waves::PushableBase, public Engine::Di::IInjectable {
public:
    /// Hands out a coin of a type in the level scene (bound by the level's installer): a resting
    /// one made like new when there is one, else a new one.
    using Factory = Engine::Di::Factory<CoinView, Configs::ECoinType>;

    void Read(Engine::SettingsReader& reader) override;
    /// The level's coins manager and the coin tuning.
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnDestroy() override;

    /// Any push collects the coin.
    void ApplyWaveImpulse(Waves::PushCommand command) override;
    /// Counts the coin and starts its rise. A collected coin is not collected again.
    void Collect();
    /// Turns the coin by `degrees` about its own up axis.
    void Rotate(float degrees);
    /// The collect animation: the rise and the shrink.
    void Tween();

    Configs::ECoinType Type() const { return _type; }
    void SetType(Configs::ECoinType type) { _type = type; }
    int Value() const { return _value; }
    bool IsCollected() const { return _isCollected; }
    /// Seconds the rise of this coin's type lasts.
    float RiseDuration() const;
    /// Collected, risen and gone, and its beam-up effect over: the coin can serve as a new one.
    bool IsResting() const;
    /// Makes a resting coin as it was made: active, not collected, its collider on, its scale and
    /// turn those of its template and its beam-up effect back under it, inactive.
    void Renew();
    /// Puts a coin just made away unseen, resting as if collected and gone, for Renew to hand out:
    /// the coins of a level's drops made ready when it loads.
    void Rest();

private:
    /// Notes the coin's and its beam-up effect's placement as made, for Renew.
    void NoteAsMade();
    void OnRiseComplete();
    /// The coins manager while it exists.
    CoinsManager* Manager() const;

    Configs::ECoinType _type = Configs::ECoinType::None;
    int _value = 1;
    Engine::Physics::Collider* _collider = nullptr;
    Engine::GameObject* _beamUpFx = nullptr;
    CoinsManager* _coinsManager = nullptr;
    std::weak_ptr<const void> _coinsManagerLife;
    const Configs::CoinsConfig* _coinsConfig = nullptr;
    Engine::Tween::Tweener<float> _tween1;
    Engine::Tween::Tweener<Engine::Vector3> _tween2;
    bool _isCollected = false;
    float _beamUpFxScale = 1;
    // As the template made them, for Renew.
    Engine::Vector3 _madeScale{1};
    Engine::Quaternion _madeRotation{1, 0, 0, 0};
    Engine::Vector3 _beamUpFxPosition{0}, _beamUpFxLocalScale{1};
    Engine::Quaternion _beamUpFxRotation{1, 0, 0, 0};
};

}  // namespace Brimvale::Coins
