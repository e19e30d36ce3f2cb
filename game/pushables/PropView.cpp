/*
 * Start freezes the prop and books it with the props manager, whose set leads waves to
 * ApplyWaveImpulse. An accepted push frees the body, sets it InMotion and may drop a coin; from
 * then on Update moves the state between InMotion and Settled by speed until the prop is switched
 * off. Both managers can go before the prop, so the coins manager is guarded by its life token and
 * the props manager by a weak reference.
 */
#include "game/pushables/PropView.h"

#include <glm/geometric.hpp>

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/ConfigRefs.h"
#include "game/core/Constants.h"
#include "game/core/Effects.h"
#include "game/core/Utils.h"
#include "game/pushables/CoinsManager.h"
#include "game/pushables/PropsManager.h"

namespace Brimvale::Props {

using Engine::Physics::CollisionDetectionMode;

void PropView::Read(Engine::SettingsReader& r) {
    r.Optional("_spawnCoin", _spawnCoin);
    r.Optional("_rigidbody", _rigidbody);
}

void PropView::Inject(Engine::Di::Container& container) {
    SetCoinsManager(container.TryResolve<Coins::CoinsManager>());
}

void PropView::SetCoinsManager(Coins::CoinsManager* manager) {
    _coinsManager = manager;
    // Without a manager the token is empty, which counts as expired, so SpawnCoin needs no other
    // sign.
    _coinsManagerLife = manager ? manager->Life() : std::weak_ptr<const void>();
}

void PropView::Start() {
    if (!_rigidbody) _rigidbody = gameObject().GetComponent<Engine::Physics::Rigidbody>();
    if (_rigidbody) {
        _rigidbody->SetCollisionDetection(CollisionDetectionMode::Discrete);
        // Kinematic holds the prop in place, so gravity and contacts do not move it before the
        // first push.
        _rigidbody->SetIsKinematic(true);
    } else {
        Engine::Log::Warning("a prop without a rigid body cannot be pushed", gameObject().Name(),
                             "Brimvale::Props::PropView");
    }
    if (PropsManager* manager = PropsManager::Instance()) {
        manager->Book(*this);
        // The manager that took the prop is remembered, so OnDestroy leaves that one's set even if
        // Instance() has changed by then.
        _bookedWith = manager;
    }
}

// The sea test leaves out None, so a prop placed below sea level and not yet pushed stays where it
// is.
void PropView::Update() {
    // Knocked off the platforms into the sea: it goes under.
    if (_state != EPropState::None && transform().Position().y < Constants::SeaLevel) {
        _state = EPropState::None;
        Utilities::Effects::Splash(gameObject().GetScene(), gameObject().Name(), transform().Position());
        gameObject().SetActive(false);
        return;
    }
    switch (_state) {
        case EPropState::InMotion:
            if (IsLowVelocity()) {
                // The timer starts afresh on each entry to Settled, so the stillness must be
                // unbroken: after 1.5 s at rest and a nudge, the full 2 s run again.
                _timer->Set(SettleTime);
                _state = EPropState::Settled;
            }
            break;
        case EPropState::Settled:
            if (!IsLowVelocity()) {
                _state = EPropState::InMotion;
            } else if (_timer->IsReady()) {
                Engine::Trace::Emit("prop_settled", {{"object", gameObject().Name()}});
                gameObject().SetActive(false);
            }
            break;
        case EPropState::None:
            break;
    }
}

void PropView::OnDestroy() {
    // A destroyed prop leaves the set, so a wave never reaches a dead object.
    if (PropsManager* manager = _bookedWith.Get()) manager->Unbook(*this);
}

// A prop without a body counts as still. The limit itself does not: a speed of exactly 0.1 is
// motion.
bool PropView::IsLowVelocity() const {
    return !_rigidbody || glm::length(_rigidbody->Velocity()) < LowVelocity;
}

bool PropView::ShouldBePushed(float waveSpawnTime) const {
    float y = transform().Position().y;
    // Both height limits are exclusive. The strict time test gives one push per wave: after a push
    // by a wave spawned at 12.5, that wave is refused and one from 13.0 is taken.
    return y > -1.0f && y < 15.0f && _lastWaveSpawnTime < waveSpawnTime;
}

void PropView::ApplyWaveImpulse(Waves::PushCommand command) {
    if (!_rigidbody || !ShouldBePushed(command.SpawnTime)) return;
    _rigidbody->SetIsKinematic(false);
    // Continuous detection keeps a fast prop from passing through thin colliders between physics
    // steps.
    _rigidbody->SetCollisionDetection(CollisionDetectionMode::Continuous);
    gameObject().SetLayer(Layers::PushedProps);
    Push(command.SpawnTime, command.ImpulseDir);
    SpawnCoin();
}

// Needs a body, which ApplyWaveImpulse has checked; a direct caller has to do the same.
void PropView::Push(float waveSpawnTime, Engine::Vector3 impulseDir) {
    _lastWaveSpawnTime = waveSpawnTime;
    // Without a wave config the range is zero to zero, so the wave gives no speed, but the prop is
    // still freed to fall.
    Engine::Vector2 range = ConfigRefs::Instance() && ConfigRefs::Instance()->WaveConfig
                                ? ConfigRefs::Instance()->WaveConfig->ImpulseProps
                                : Engine::Vector2(0);
    // The direction is not normalised, so its length counts: (0, 0, 1) with a drawn 8 gives (0, 0,
    // 8).
    Engine::Vector3 v = impulseDir * Utilities::Utils::RandomRange(range);
    _state = EPropState::InMotion;
    _rigidbody->SetUseGravity(true);
    _rigidbody->SetIsKinematic(false);
    _rigidbody->SetVelocity(v);
    float a = Engine::Random::Range(-5.0f, 5.0f);
    float b = Engine::Random::Range(-5.0f, 5.0f);
    float c = Engine::Random::Range(-5.0f, 5.0f);
    _rigidbody->SetAngularVelocity({a, b, c});
}

void PropView::SpawnCoin() {
    if (!_spawnCoin || _isCoinSpawned) return;
    // Set before the attempt, so a prop whose coin fails does not try again at the next wave.
    _isCoinSpawned = true;
    if (_coinsManagerLife.expired() || !_coinsManager) {
        Engine::Log::Warning("a prop's coin has no coins manager to drop it", gameObject().Name(),
                             "Brimvale::Props::PropView");
        return;
    }
    try {
        _coinsManager->Spawn(transform().Position(), Configs::ECoinType::FromProp);
    } catch (const std::exception& e) {
        // A coin template that cannot be made costs the coin, not the rest of the wave's pushes.
        Engine::Log::Error(std::string("the prop's coin cannot be made: ") + e.what(), gameObject().Name(),
                           "Brimvale::Props::PropView");
    }
}

}  // namespace Brimvale::Props
