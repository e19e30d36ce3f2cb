/*
 * A coin moves through one cycle: Start books a Normal coin with the manager, a trigger contact or
 * a wave leads to Collect, and the end of the rise switches the object off. IsResting then
 * recognises a coin whose cycle is over, and Renew undoes what the cycle changed so that the same
 * object can be used again. Rest takes a fresh coin straight to the end of the cycle. The manager
 * is reached through Manager(), because it can be destroyed before the coins.
 */
#include "game/pushables/CoinView.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/SoundPlayer.h"
#include "game/core/configs/CoinsConfig.h"
#include "game/pushables/CoinsManager.h"
#include "game/session/GameController.h"

namespace Brimvale::Coins {

using Configs::ECoinType;

void CoinView::Read(Engine::SettingsReader& r) {
    if (r.Has("_type")) {
        std::string name;
        r.Field("_type", name);
        if (!Configs::TryParseCoinType(name, _type))
            r.Fail("_type", "'" + name + "' is not a coin type (None, Normal, FromEnemy, FromProp)");
    }
    r.Optional("_value", _value);
    r.Optional("_collider", _collider);
    r.Optional("_beamUpFx", _beamUpFx);
}

void CoinView::Inject(Engine::Di::Container& container) {
    _coinsManager = container.TryResolve<CoinsManager>();
    if (_coinsManager) _coinsManagerLife = _coinsManager->Life();
    _coinsConfig = container.TryResolve<Configs::CoinsConfig>();
}

// The raw pointer is usable only while the manager's life token has not expired; OnDestroy relies
// on this when the manager goes first.
CoinsManager* CoinView::Manager() const {
    return _coinsManagerLife.expired() ? nullptr : _coinsManager;
}

void CoinView::NoteAsMade() {
    _madeScale = transform().LocalScale();
    _madeRotation = transform().LocalRotation();
    if (_beamUpFx) {
        const Engine::Transform& fx = _beamUpFx->transform();
        // The world scale is kept as well as the local one, because OnRiseComplete detaches the
        // effect and a parentless object's local scale is its world scale.
        _beamUpFxScale = fx.LossyScale().x;
        _beamUpFxPosition = fx.LocalPosition();
        _beamUpFxRotation = fx.LocalRotation();
        _beamUpFxLocalScale = fx.LocalScale();
    }
}

void CoinView::Start() {
    NoteAsMade();
    // A coin collected before its first frame (a dropped one) is not for the waves any more.
    if (_type == ECoinType::Normal && !_isCollected)
        if (CoinsManager* m = Manager()) m->Book(*this);
}

void CoinView::Update() {
    if (!_coinsConfig) return;
    Rotate(_coinsConfig->RotationSpeed * Engine::Time::deltaTime() * (_isCollected ? 2.0f : 1.0f));
}

void CoinView::OnTriggerEnter(Engine::Physics::Collider&) {
    Collect();
}

void CoinView::OnDestroy() {
    _tween1.Kill();
    _tween2.Kill();
    // A coin that goes with its scene leaves the set before the waves could reach a dead object.
    if (CoinsManager* m = Manager()) m->Unbook(*this);
}

void CoinView::ApplyWaveImpulse(Waves::PushCommand) {
    Collect();
}

void CoinView::Collect() {
    // Two contacts starting in one physics step would otherwise count the coin twice.
    if (_isCollected) return;
    // Set before the coin is counted, so a call that comes back here during the steps below
    // returns at once.
    _isCollected = true;
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Coin);
    if (GameController* game = GameController::Instance()) {
        game->AddCoins(_value);
        if (Engine::Trace::Enabled())
            Engine::Trace::Emit("coins", {{"total", game->Coins.Value()},
                                          {"value", _value},
                                          {"type", Configs::CoinTypeName(_type)},
                                          {"object", gameObject().Name()}});
    } else {
        Engine::Log::Warning("a coin was collected without a game controller to count it",
                             gameObject().Name(), "Brimvale::Coins::CoinView");
    }
    // The collider goes off and the coin leaves the waves' set before the rise, so neither
    // contacts nor waves find it on its way up. For a dropped coin that was never booked, Unbook
    // removes nothing.
    if (_collider) _collider->SetEnabled(false);
    if (CoinsManager* m = Manager()) m->Unbook(*this);
    Tween();
}

void CoinView::Rotate(float degrees) {
    Engine::Transform& t = transform();
    // Multiplying on the right turns the coin about its own axis, even when it is tilted.
    t.SetRotation(t.Rotation() * glm::angleAxis(glm::radians(degrees), Engine::Vector3(0, 1, 0)));
}

float CoinView::RiseDuration() const {
    if (!_coinsConfig) return 0;
    // None has no speed of its own and shares the one for props.
    float speed = _type == ECoinType::Normal      ? _coinsConfig->TweenSpeed
                  : _type == ECoinType::FromEnemy ? _coinsConfig->TweenSpeedFromEnemies
                                                  : _coinsConfig->TweenSpeedFromProps;
    // A speed of zero or less would make the rise last for ever: the coin goes at once instead.
    if (!(speed > 0)) return 0;
    // A height of 3 at speed 6 gives 0.5 s. A tiny speed can overflow the division to infinity,
    // and a height of zero or less gives no positive time; both become 0.
    float duration = _coinsConfig->TweenHeight / speed;
    return std::isfinite(duration) && duration > 0 ? duration : 0;
}

void CoinView::Tween() {
    float height = _coinsConfig ? _coinsConfig->TweenHeight : 0;
    Engine::Tween::Ease ease = _coinsConfig ? _coinsConfig->TweenEase : Engine::Tween::DefaultEase;
    float duration = RiseDuration();
    Engine::Transform& t = transform();
    // The target is an absolute height taken now: a coin at 1 with a rise of 3 goes to 4.
    _tween1 = Engine::Tween::MoveY(t, t.Position().y + height, duration).SetEase(ease).OnComplete([this] {
        OnRiseComplete();
    });
    // The shrink ends at two thirds of the current world x scale, so 0.9 goes to 0.6, with the
    // same duration and ease as the rise.
    _tween2 =
        Engine::Tween::Scale(t, t.LossyScale().x * 2.0f / 3.0f, duration).SetEase(ease).OnComplete([this] {
            _tween2 = {};
        });
}

// The effect has to be over too, since Renew takes it back under the coin and would cut short one
// still playing.
bool CoinView::IsResting() const {
    return _isCollected && !_tween1.IsActive() && !gameObject().ActiveSelf() &&
           !gameObject().IsDestroying() &&
           (!_beamUpFx || (!_beamUpFx->ActiveSelf() && !_beamUpFx->IsDestroying()));
}

void CoinView::Renew() {
    // IsResting does not test the shrink, so both tweens are killed here; a leftover one would go
    // on scaling the renewed coin.
    _tween1.Kill();
    _tween2.Kill();
    _tween1 = {};
    _tween2 = {};
    _isCollected = false;
    Engine::Transform& t = transform();
    // Turn and scale are restored but not the position, which CoinsManager::Spawn sets afterwards.
    t.SetLocalRotation(_madeRotation);
    t.SetLocalScale(_madeScale);
    if (_beamUpFx) {
        Engine::Transform& fx = _beamUpFx->transform();
        // Parented first, because the three local values below are relative to the coin.
        fx.SetParent(&t, false);
        fx.SetLocalPosition(_beamUpFxPosition);
        fx.SetLocalRotation(_beamUpFxRotation);
        fx.SetLocalScale(_beamUpFxLocalScale);
    }
    if (_collider) _collider->SetEnabled(true);
    gameObject().SetActive(true);
}

void CoinView::Rest() {
    // Noted here as well as in Start, so Renew has the real values even if Start has not run by
    // then.
    NoteAsMade();
    // Makes IsResting hold, and keeps Start from booking the coin.
    _isCollected = true;
    if (_collider) _collider->SetEnabled(false);
    if (_beamUpFx) _beamUpFx->SetActive(false);
    gameObject().SetActive(false);
}

void CoinView::OnRiseComplete() {
    _tween1 = {};
    if (_beamUpFx) {
        _beamUpFx->SetActive(true);
        // Detached before the coin is switched off below, since an inactive parent would hide it.
        // The noted scale then replaces the one it got from the shrunken coin.
        _beamUpFx->transform().SetParent(nullptr, true);
        _beamUpFx->transform().SetLocalScale(Engine::Vector3(_beamUpFxScale));
    }
    gameObject().SetActive(false);
}

}  // namespace Brimvale::Coins
