// One enemy of a level: idles until the player comes within sight, waits a random moment, runs at
// the player over the navigation mesh, stops within striking distance, waits again and strikes; the
// strike animation's "OnHit" event deals the damage. A wave hit costs one health point: with health
// left the enemy falls and gets up ("OnKipUpAnimationEnd"), without it the enemy dies, drops coins
// and becomes a ragdoll (a normal enemy is replaced by one in the entity world; a boss, an enemy
// whose root scale Y is above 1.1, goes limp in place on its own limb bodies).
//
// A finish-area enemy ("_finishDude") stands still facing the player; waves kill it, and it drops
// no coins.
//
// Scene settings: "_finishDude" (false), "_navMeshAgent", "_rigidbody" (default: its own object's),
// "_animator", "_modelInstance" (default: the first in its children), "_model" (the transform
// turned to face the player; default its own), "_deathTint" (the colour of a dead boss).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Signal.h"
#include "game/core/Timer.h"
#include "game/enemies/EEnemyState.h"
#include "game/waves/PushableBase.h"

namespace Engine {
class Transform;
}
namespace Engine::Anim {
class Animator;
class ModelInstance;
}  // namespace Engine::Anim
namespace Engine::Nav {
class NavMeshAgent;
}
namespace Engine::Physics {
class Rigidbody;
}
namespace Brimvale::Coins {
class CoinsManager;
}
namespace Brimvale::Player {
class IPlayerController;
}
namespace Brimvale::Configs {
struct EnemyConfig;
struct WaveConfig;
}  // namespace Brimvale::Configs

namespace Brimvale::Enemies {

class EnemiesManager;

class EnemyView : public Waves::PushableBase,
                  public Engine::Di::IInjectable,
                  public Engine::Anim::IAnimationEventReceiver {
public:
    /// A root scale Y above this makes a boss.
    static constexpr float BossScale = 1.1f;
    /// How far and how long the camera shakes when a boss dies (world units, seconds of real time).
    static constexpr float kBossDeathShake = 0.32f;
    static constexpr float kBossDeathShakeSeconds = 0.45f;

    /// Raised once, when the enemy dies; true when the killing wave was a super wave.
    Engine::Signal<bool>& OnDied() { return _onDied; }
    /// Raised when a walk toward a destination has ended.
    Engine::Signal<>& OnDestinationReached() { return _onDestinationReached; }

    void Read(Engine::SettingsReader& reader) override;
    /// The level's coins manager and player controller.
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// A dead boss's skeleton follows its released limb bodies.
    void LateUpdate() override;
    void OnDestroy() override;

    /// One hit per wave: hurts the enemy, or kills it when no health is left.
    void ApplyWaveImpulse(Waves::PushCommand command) override;
    /// The strike's impact: the player loses one health point.
    void OnHit();
    void OnAttackAnimationEnd();
    void OnKipUpAnimationEnd();
    /// The one reading of the enemy's animation event names ("OnHit", "OnAttackAnimationEnd",
    /// "OnKipUpAnimationEnd"; others are ignored), for its own animator and for a listener on a
    /// child's.
    void OnAnimationEvent(std::string_view name) override;

    EEnemyState State() const { return _state; }
    int Health() const { return _health; }
    bool IsBoss() const;
    bool IsFinishDude() const { return _finishDude; }
    bool IsInAttackRange() const;
    float DistanceToPlayer() const;
    Engine::Vector3 WaveImpulse() const { return _waveImpulse; }
    /// The animation state a state plays; draws a punch for Hit and counts boss deaths for Dead.
    /// Throws std::out_of_range for None or a value outside the enumeration.
    std::string GetAnimationStateName(EEnemyState state) const;
    /// Changes state; throws std::logic_error for the state the enemy is in.
    void Transition(EEnemyState state);

    /// For objects not built by a level container (tests, tools).
    void SetPlayerController(Player::IPlayerController* player) { _playerController = player; }
    void SetCoinsManager(Coins::CoinsManager* manager);
    /// Before the first frame.
    void SetFinishDude(bool finishDude) { _finishDude = finishDude; }
    /// The class-wide count of boss deaths that picks the next death animation.
    static void SetBossDeathAnimCounter(int value) { s_bossDeathAnim = value; }

private:
    void StateTransitions();
    void StateTick();
    void OnEnter();
    void OnEnter_WaitBeforeAttack();
    void OnEnter_PrepareToHit();
    void OnEnter_Hurt();
    void OnEnter_Dead();
    void GoTo(Engine::Vector3 destination);
    void Stop();
    void CheckIsDestinationReached();
    void SetRagdoll(bool isRagdoll);
    void LookToPlayer();
    /// Frees a dead boss's limb bodies from the joints that carried them, so that from now on the
    /// joints follow the bodies: the hips in place and turn, every other joint in its turn.
    void ReleaseLimbs();
    /// Traces a dead boss's rest once its limbs have settled (or 3 s after its death); one that
    /// fell into the sea goes under with a splash.
    void FollowFall();
    Engine::Vector3 PlayerPosition() const;
    const Configs::EnemyConfig& EnemyConfig() const;
    const Configs::WaveConfig& WaveConfig() const;

    Engine::Signal<bool> _onDied;
    Engine::Signal<> _onDestinationReached;
    bool _finishDude = false;
    Engine::Nav::NavMeshAgent* _navMeshAgent = nullptr;
    Engine::Anim::Animator* _animator = nullptr;
    Engine::Physics::Rigidbody* _rigidbody = nullptr;
    Engine::Transform* _model = nullptr;
    Engine::Anim::ModelInstance* _modelInstance = nullptr;
    Engine::Color _deathTint{0.35f, 0.33f, 0.38f, 1.0f};
    Coins::CoinsManager* _coinsManager = nullptr;
    std::weak_ptr<const void> _coinsManagerLife;
    Player::IPlayerController* _playerController = nullptr;
    Utilities::Timer _timer;
    EEnemyState _state = EEnemyState::UnawareOfPlayer;
    bool _isWalking = false;
    bool _isDiedFromSuperWave = false;
    Engine::Vector3 _waveImpulse{0};
    int _health = 0;
    float _lastWaveSpawnTime = 0;
    bool _booked = false;
    struct LimbFollow {
        Engine::Transform* limb;
        Engine::Transform* joint;
        Engine::Vector3 localPosition;
        Engine::Quaternion localRotation;
    };
    std::vector<LimbFollow> _limbs;  // parents first
    // A boss's hips joint, and how high above its feet it stands (the highest seen alive).
    Engine::Transform* _hipsJoint = nullptr;
    float _standingHeight = 0;
    // A dead boss's fall: when it died and where its feet stood, until its rest is traced.
    double _diedAt = 0;
    float _floorY = 0;
    bool _restTraced = false;
    static inline int s_bossDeathAnim = 0;
};

}  // namespace Brimvale::Enemies
