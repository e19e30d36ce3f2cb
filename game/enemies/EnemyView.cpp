/*
 * Runs one enemy as a state machine. Each Update first checks the walk, then lets StateTransitions
 * pick a new state and StateTick act on it, while waves and animation events change the state from
 * outside the frame loop. State changes go through Transition, which starts the animation and then
 * runs the entry step that sets timers, stops the agent or carries out the death. A dead boss
 * stays in the scene: its limb bodies are cut loose from the skeleton, and LateUpdate makes the
 * joints follow them.
 */
#include "game/enemies/EnemyView.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/core/InsertionSort.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/services/Haptics.h"
#include "game/core/ConfigRefs.h"
#include "game/core/Constants.h"
#include "game/core/Effects.h"
#include "game/core/SoundPlayer.h"
#include "game/core/Utils.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/RagdollSpawner.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/IPlayerController.h"

namespace Brimvale::Enemies {

using Engine::Vector3;

namespace {
const Configs::EnemyConfig kNoEnemyConfig{};
const Configs::WaveConfig kNoWaveConfig{};
}  // namespace

void EnemyView::Read(Engine::SettingsReader& r) {
    r.Optional("_finishDude", _finishDude);
    r.Optional("_navMeshAgent", _navMeshAgent);
    r.Optional("_animator", _animator);
    r.Optional("_rigidbody", _rigidbody);
    r.Optional("_model", _model);
    r.Optional("_modelInstance", _modelInstance);
    r.Optional("_deathTint", _deathTint);
}

void EnemyView::Inject(Engine::Di::Container& container) {
    SetCoinsManager(container.TryResolve<Coins::CoinsManager>());
    _playerController = container.TryResolve<Player::IPlayerController>();
}

void EnemyView::SetCoinsManager(Coins::CoinsManager* manager) {
    _coinsManager = manager;
    // The raw pointer is only used while this token has not expired, so an enemy dying after the
    // manager is gone does not call into it.
    _coinsManagerLife = manager ? manager->Life() : std::weak_ptr<const void>();
}

const Configs::EnemyConfig& EnemyView::EnemyConfig() const {
    ConfigRefs* refs = ConfigRefs::Instance();
    return refs && refs->EnemyConfig ? *refs->EnemyConfig : kNoEnemyConfig;
}

const Configs::WaveConfig& EnemyView::WaveConfig() const {
    ConfigRefs* refs = ConfigRefs::Instance();
    return refs && refs->WaveConfig ? *refs->WaveConfig : kNoWaveConfig;
}

void EnemyView::Start() {
    if (!_navMeshAgent) _navMeshAgent = gameObject().GetComponent<Engine::Nav::NavMeshAgent>();
    if (!_rigidbody) _rigidbody = gameObject().GetComponent<Engine::Physics::Rigidbody>();
    if (!_animator) _animator = gameObject().GetComponentInChildren<Engine::Anim::Animator>();
    if (!_modelInstance) _modelInstance = gameObject().GetComponentInChildren<Engine::Anim::ModelInstance>();
    if (!_model) _model = &transform();

    // A boss with 2 health falls on the first hit and dies on the second, so it enters Hurt only
    // once. With more health, a hit on an enemy still lying down would ask for Hurt again, and
    // Transition throws on that.
    _health = IsBoss() ? 2 : 1;
    if (EnemiesManager* manager = EnemiesManager::Instance()) {
        manager->Book(*this);
        _booked = true;
    }
    if (!_finishDude && _navMeshAgent) _navMeshAgent->SetEnabled(true);
    if (IsBoss()) {
        // While the boss lives, its limb bodies are kinematic and their colliders off, so only the
        // root body takes part in collisions.
        SetRagdoll(false);
        if (_modelInstance) _hipsJoint = _modelInstance->FindNode("Hips");
    }
    // Room for the limbs that follow the body once it dies, so that the death allocates less.
    size_t limbs = 0;
    gameObject().ForEachComponentInChildren<Engine::Physics::Rigidbody>(false, [&](auto*) { ++limbs; });
    _limbs.reserve(limbs);
}

// An enemy that died was already taken out through its death signal, and one that never booked has
// nothing to undo.
void EnemyView::OnDestroy() {
    // An enemy destroyed alive (its level going) leaves the living set without a death.
    if (_booked && _state != EEnemyState::Dead)
        if (EnemiesManager* manager = EnemiesManager::Instance()) manager->Unbook(*this);
}

void EnemyView::Update() {
    if (_state == EEnemyState::Dead) return;
    if (_finishDude) {
        LookToPlayer();
        return;
    }
    // This comes before StateTick because GoTo marks the enemy as walking again; the check is
    // about the destination set in an earlier frame.
    CheckIsDestinationReached();
    StateTransitions();
    StateTick();
}

void EnemyView::FixedUpdate() {
    if (_finishDude || _state == EEnemyState::Dead || !_rigidbody || _rigidbody->IsKinematic()) return;
    // Wipes out any velocity that collisions gave the root body, so a living enemy does not slide
    // away when bumped.
    _rigidbody->SetVelocity(Vector3(0));
}

bool EnemyView::IsBoss() const {
    // Read from the scale on every call, while the health is chosen once in Start, so the scale
    // must not cross the limit afterwards.
    return transform().LocalScale().y > BossScale;
}

Vector3 EnemyView::PlayerPosition() const {
    return _playerController ? _playerController->Position() : transform().Position();
}

float EnemyView::DistanceToPlayer() const {
    // Infinity fails every "closer than" test, so without a player the enemy neither notices nor
    // attacks anyone.
    if (!_playerController) return std::numeric_limits<float>::infinity();
    return glm::length(transform().Position() - _playerController->Position());
}

bool EnemyView::IsInAttackRange() const {
    const Configs::EnemyConfig& cfg = EnemyConfig();
    return DistanceToPlayer() < (IsBoss() ? cfg.AttackRangeBoss : cfg.AttackRange);
}

// Makes at most one change per frame. Hurt has no case here: it ends with the get-up event or a
// killing wave.
void EnemyView::StateTransitions() {
    switch (_state) {
        case EEnemyState::UnawareOfPlayer:
            // A character still on the main menu is not yet in play: it is seen once the level starts.
            if (_playerController && _playerController->IsLevelStarted.Value() &&
                DistanceToPlayer() < EnemyConfig().Sight)
                Transition(EEnemyState::WaitBeforeAttack);
            break;
        case EEnemyState::WaitBeforeAttack:
            if (_timer.IsReady()) Transition(EEnemyState::ComeCloserToPlayer);
            break;
        case EEnemyState::ComeCloserToPlayer:
            if (IsInAttackRange()) Transition(EEnemyState::PrepareToHit);
            break;
        case EEnemyState::PrepareToHit:
            // Nobody strikes a dead character: the enemy stands over it.
            if (_timer.IsReady() && !(_playerController && _playerController->IsDead()))
                Transition(EEnemyState::Hit);
            break;
        case EEnemyState::Hit:
            // This also catches a player who slipped away during PrepareToHit, where the range is
            // not tested: the Update after entering Hit resumes the chase.
            if (!IsInAttackRange()) Transition(EEnemyState::ComeCloserToPlayer);
            break;
        default:
            break;
    }
}

void EnemyView::StateTick() {
    switch (_state) {
        case EEnemyState::WaitBeforeAttack:
        case EEnemyState::PrepareToHit:
        case EEnemyState::Hit:
            LookToPlayer();
            break;
        case EEnemyState::ComeCloserToPlayer:
            // The destination is renewed every frame because the player keeps moving.
            GoTo(PlayerPosition());
            LookToPlayer();
            break;
        default:
            break;
    }
}

// The order matters: the animation starts before OnEnter, since a boss's death entry switches the
// animator off, and _state is set before OnEnter, which branches on it. A state cannot be
// re-entered, so callers must rule that out first.
void EnemyView::Transition(EEnemyState state) {
    if (state == _state)
        throw std::logic_error(std::string("Enemy is already in state: ") + EnemyStateName(state));
    const std::string from = GetAnimationStateName(_state);
    const std::string to = GetAnimationStateName(state);
    // States that share an animation do not restart it: going from UnawareOfPlayer to
    // WaitBeforeAttack keeps "Idle" running.
    if (from != to && _animator) _animator->Play(to);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("enemy_state", {{"object", gameObject().Name()},
                                            {"from", EnemyStateName(_state)},
                                            {"to", EnemyStateName(state)}});
    _state = state;
    OnEnter();
}

void EnemyView::OnEnter() {
    switch (_state) {
        case EEnemyState::WaitBeforeAttack:
            OnEnter_WaitBeforeAttack();
            break;
        case EEnemyState::PrepareToHit:
            OnEnter_PrepareToHit();
            break;
        case EEnemyState::Hurt:
            OnEnter_Hurt();
            break;
        case EEnemyState::Dead:
            OnEnter_Dead();
            break;
        default:
            break;
    }
}

// Not a plain lookup: Hit draws a random punch and a boss's Dead advances the shared counter, so
// two calls for the same state can give different names.
std::string EnemyView::GetAnimationStateName(EEnemyState state) const {
    const bool boss = IsBoss();
    switch (state) {
        case EEnemyState::UnawareOfPlayer:
        case EEnemyState::WaitBeforeAttack:
        case EEnemyState::PrepareToHit:
            return boss ? "Idle 1" : "Idle";
        case EEnemyState::SurroundPlayer:
        case EEnemyState::ComeCloserToPlayer:
            return "Run";
        case EEnemyState::Hit:
            return boss ? "Sword And Shield Slash" : "Boxing " + std::to_string(Engine::Random::Range(1, 4));
        case EEnemyState::Hurt:
            return "Sweep Fall";
        case EEnemyState::Dead:
            // Bosses alternate across the whole class: a counter of 0 gives "Death 1", 1 gives
            // "Death 2", 2 gives "Death 1" again. An extra call would break the alternation.
            if (boss) return s_bossDeathAnim++ % 2 == 0 ? "Death 1" : "Death 2";
            return "Death";
        default:
            throw std::out_of_range("state");
    }
}

void EnemyView::OnEnter_WaitBeforeAttack() {
    _timer.Set(Utilities::Utils::RandomRange(EnemyConfig().WaitTimeBeforeAttack));
}

void EnemyView::OnEnter_PrepareToHit() {
    Stop();
    _timer.Set(Utilities::Utils::RandomRange(EnemyConfig().WaitTimeBeforeHit));
}

void EnemyView::OnEnter_Hurt() {
    Stop();
}

// Relies on ApplyWaveImpulse having stored _waveImpulse and the super wave flag before the
// transition. The death signal goes out last, when the body has already been turned limp or
// replaced, so listeners find the enemy in its final condition.
void EnemyView::OnEnter_Dead() {
    const Vector3 position = transform().Position();
    if (!_finishDude) {
        if (_coinsManager && !_coinsManagerLife.expired())
            _coinsManager->Spawn(position, Configs::ECoinType::FromEnemy);
        else
            Engine::Log::Warning("a dying enemy has no coins manager to drop its coins", gameObject().Name(),
                                 "Brimvale::Enemies::EnemyView");
    }
    const bool boss = IsBoss();
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit(
            "enemy_died",
            {{"object", gameObject().Name()}, {"boss", boss}, {"superWave", _isDiedFromSuperWave}});
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Death);
    Utilities::Effects::Burst(gameObject(), Utilities::Effects::kDust, position);
    if (boss) Utilities::Effects::ShakeCamera(kBossDeathShake, kBossDeathShakeSeconds);
    if (boss) {
        // The agent, the root collider and the animator all have to let go, or they would keep
        // steering or holding a body that the limbs should now move.
        if (_navMeshAgent) _navMeshAgent->SetEnabled(false);
        if (auto* collider = gameObject().GetComponent<Engine::Physics::Collider>())
            collider->SetEnabled(false);
        if (_animator) _animator->SetEnabled(false);
        // The dead body's limbs leave the living's layer: the invisible walls that keep the living
        // on the platforms would hold a corpse up at hip height over the edge, or over the sea.
        for (Engine::Physics::Rigidbody* body :
             gameObject().GetComponentsInChildren<Engine::Physics::Rigidbody>())
            if (body != _rigidbody) body->gameObject().SetLayer(Layers::Dead);
        // The limbs must become dynamic before they are given a velocity further down, since a
        // kinematic body is not carried along by the simulation.
        SetRagdoll(true);
        ReleaseLimbs();
        _diedAt = Engine::Time::time();
        _floorY = position.y;
        // The contact shadow belongs to a body on its feet: it would stay behind as the limbs fly.
        if (auto* blob = gameObject().GetComponent<Engine::Render::BlobShadow>()) blob->SetEnabled(false);
        for (Engine::Physics::Rigidbody* body :
             gameObject().GetComponentsInChildren<Engine::Physics::Rigidbody>()) {
            if (body == _rigidbody) continue;
            // Each limb draws its own factor, so the body tumbles instead of moving as one block:
            // an impulse of length 10 gives limb speeds between 5 and 10.
            body->SetVelocity(_waveImpulse * Engine::Random::Range(0.5f, 1.0f));
        }
        if (_modelInstance) _modelInstance->SetTint(_deathTint);
    } else {
        // The ragdoll takes over the position and heading, so the swap does not show as a jump.
        const float yaw = transform().EulerAngles().y;
        gameObject().SetActive(false);
        Ragdolls::RagdollSpawner::SpawnRagdoll(position, yaw, _waveImpulse, gameObject().Name());
    }
    _onDied.Raise(_isDiedFromSuperWave);
}

void EnemyView::ApplyWaveImpulse(Waves::PushCommand command) {
    if (_state == EEnemyState::Dead) return;
    // The same wave can reach an enemy more than once, and its spawn time tells the hits apart.
    // After a hit from a wave spawned at 12.5, another call with 12.5 or an earlier time is
    // ignored, while 13.0 counts.
    if (command.SpawnTime <= _lastWaveSpawnTime) return;
    _lastWaveSpawnTime = command.SpawnTime;
    _isDiedFromSuperWave = command.IsSuperWave;
    const Configs::WaveConfig& cfg = WaveConfig();
    const float strength = IsBoss() ? cfg.ImpulseBoss : cfg.ImpulseEnemies;
    // Closeness adds to the push: strength 10, proximity 0.5 and an addon of 0.4 give 10 * (1 +
    // 0.2) = 12.
    _waveImpulse = command.ImpulseDir * strength * (1.0f + command.Proximity * cfg.ImpulseEnemiesNearAddon_p);
    _health -= 1;
    // Sparks fly at chest height where the wave strikes; a killing blow sounds its death instead.
    Utilities::Effects::Burst(gameObject(), Utilities::Effects::kHitSparks,
                              transform().Position() + Engine::Vector3(0, 1.1f, 0));
    if (_health >= 1) Audio::SoundPlayer::PlayIfAny(Audio::ESound::Hit);
    // The impulse, flag and health are all set by now, because a death is carried out in full
    // inside this call.
    Transition(_health < 1 ? EEnemyState::Dead : EEnemyState::Hurt);
    Engine::Services::Haptics::Medium();
}

// Switches every limb body between carried (kinematic, collider off) and limp (dynamic, collider
// on). The root body is skipped because it belongs to the standing enemy.
void EnemyView::SetRagdoll(bool isRagdoll) {
    gameObject().ForEachComponentInChildren<Engine::Physics::Rigidbody>(
        false, [&](Engine::Physics::Rigidbody* body) {
            if (body == _rigidbody) return;
            body->SetIsKinematic(!isRagdoll);
            if (auto* collider = body->gameObject().GetComponent<Engine::Physics::Collider>())
                collider->SetEnabled(isRagdoll);
        });
}

void EnemyView::ReleaseLimbs() {
    // Counts the transforms from a joint up to the top of the hierarchy, so a parent's number is
    // always smaller than its child's.
    auto depth = [](const Engine::Transform* t) {
        int d = 0;
        for (; t; t = t->Parent()) ++d;
        return d;
    };
    gameObject().ForEachComponentInChildren<Engine::Physics::Rigidbody>(
        false, [&](Engine::Physics::Rigidbody* body) {
            if (body == _rigidbody) return;
            Engine::Transform& limb = body->transform();
            Engine::Transform* joint = limb.Parent();
            // A body directly under the root has no joint of its own to drive.
            if (!joint || joint == &transform()) return;
            // The offset from the joint must be recorded before the limb is moved under the root
            // below; after that, its local values are relative to the root.
            _limbs.push_back({&limb, joint, limb.LocalPosition(), limb.LocalRotation()});
        });
    // Parents come first because turning a joint also moves everything below it: a child set
    // before its parent would be dragged out of place. It also makes entry 0 the topmost joint,
    // which FollowFall and LateUpdate treat as the hips.
    Engine::InsertionSort(_limbs.begin(), _limbs.end(), [&](const LimbFollow& a, const LimbFollow& b) {
        return depth(a.joint) < depth(b.joint);
    });
    // The bodies hang from the enemy's root, which no longer moves, so the skeleton's motion does
    // not drag them about.
    for (LimbFollow& f : _limbs) f.limb->SetParent(&transform(), true);
}

void EnemyView::FollowFall() {
    // Only a dead boss has entries here, so this returns at once for the living.
    if (_limbs.empty()) return;
    const Vector3 hips = _limbs[0].limb->Position();
    // Tested before the rest check, so a body that slides off after it has settled still sinks.
    // Clearing the limbs makes the loop in LateUpdate do nothing.
    if (hips.y < Constants::SeaLevel) {
        Utilities::Effects::Splash(gameObject().GetScene(), gameObject().Name(), hips);
        _limbs.clear();
        gameObject().SetActive(false);
        return;
    }
    if (_restTraced) return;
    const double seconds = Engine::Time::time() - _diedAt;
    bool still = true;
    for (const LimbFollow& f : _limbs)
        if (auto* body = f.limb->gameObject().GetComponent<Engine::Physics::Rigidbody>())
            still = still && glm::length(body->Velocity()) < Ragdolls::kRestSpeed &&
                    glm::length(body->AngularVelocity()) < Ragdolls::kRestSpin;
    // A body that keeps twitching is traced anyway once kRestLatest has passed.
    if (!still && seconds < Ragdolls::kRestLatest) return;
    _restTraced = true;
    // The height is measured from where the feet stood: hips at 1.3 over a floor at 1.0 give 0.3,
    // to be compared with the standing height.
    Engine::Trace::Emit("ragdoll_rest", {{"object", gameObject().Name()},
                                         {"height", hips.y - _floorY},
                                         {"seconds", seconds},
                                         {"standing", _standingHeight}});
}

void EnemyView::LateUpdate() {
    // Keeps the maximum, so a boss that has crouched or fallen while alive does not lower the
    // value.
    if (_hipsJoint && _state != EEnemyState::Dead)
        _standingHeight = std::max(_standingHeight, _hipsJoint->Position().y - transform().Position().y);
    FollowFall();
    for (size_t i = 0; i < _limbs.size(); ++i) {
        const LimbFollow& f = _limbs[i];
        // A limb's rotation was the joint's rotation times the recorded offset, so undoing the
        // offset gives the joint back. The rotation has to be set before the position step below,
        // which uses TransformPoint to find where the offset lands under the new rotation.
        f.joint->SetRotation(f.limb->Rotation() * glm::inverse(f.localRotation));
        // The topmost joint also goes where its body went; the others hang from it as bones do.
        if (i == 0)
            f.joint->SetPosition(f.joint->Position() + f.limb->Position() -
                                 f.joint->TransformPoint(f.localPosition));
    }
}

void EnemyView::GoTo(Vector3 destination) {
    _isWalking = true;
    if (!_navMeshAgent) return;
    // Undoes an earlier Stop, which would otherwise keep the agent standing.
    _navMeshAgent->SetIsStopped(false);
    _navMeshAgent->SetDestination(destination);
}

void EnemyView::Stop() {
    if (_navMeshAgent) _navMeshAgent->SetIsStopped(true);
}

void EnemyView::CheckIsDestinationReached() {
    if (!_isWalking || !_navMeshAgent) return;
    // A path still being computed does not count as an arrival.
    if (_navMeshAgent->PathPending() || _navMeshAgent->HasPath()) return;
    // Cleared before the signal, so each walk is reported once and a listener that starts a new
    // walk keeps its flag.
    _isWalking = false;
    _onDestinationReached.Raise();
}

void EnemyView::LookToPlayer() {
    if (!_model || !_playerController) return;
    Vector3 d = _playerController->Position() - transform().Position();
    // Only the heading counts: a player standing higher or lower must not tilt the model.
    d.y = 0;
    // Normalizing a zero vector gives no valid direction, so the old heading stays when the two
    // are less than about a millionth of a unit apart.
    if (glm::dot(d, d) < 1e-12f) return;
    _model->SetRotation(Engine::Math::LookRotation(glm::normalize(d)));
}

void EnemyView::OnHit() {
    // A swing under way when the character died lands on nothing.
    if (!_playerController || _playerController->IsDead()) return;
    _playerController->TakeDamage(1);
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Hit);
}

void EnemyView::OnAttackAnimationEnd() {
    // Going back to PrepareToHit draws a new wait, which makes the strikes repeat while the player
    // stays in range.
    if (_state != EEnemyState::Dead) Transition(EEnemyState::PrepareToHit);
}

void EnemyView::OnKipUpAnimationEnd() {
    // Apart from a killing wave, this event is what brings a fallen enemy out of Hurt, so the
    // get-up animation has to send it.
    if (_state != EEnemyState::Dead) Transition(EEnemyState::PrepareToHit);
}

void EnemyView::OnAnimationEvent(std::string_view name) {
    if (name == "OnHit")
        OnHit();
    else if (name == "OnAttackAnimationEnd")
        OnAttackAnimationEnd();
    else if (name == "OnKipUpAnimationEnd")
        OnKipUpAnimationEnd();
}

}  // namespace Brimvale::Enemies
