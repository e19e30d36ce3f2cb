/*
 * Runs the end of a level, from the last enemy's death to the win screen. Awake subscribes to that
 * death; on an odd level the handler opens the finish area, on an even one it completes the level
 * at once. Opening enables the trigger and flies in the jump pad and the landing platform, and the
 * first contact with the trigger starts the finish run and its camera moves. CompleteLevel starts
 * the fireworks and schedules the win screen. Flags make each of these steps happen once, and the
 * landing queries predict where the platform will be while it is still in flight.
 */
#include "game/finish/FinishView.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "engine/tween/EaseSetting.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraController.h"
#include "game/core/ConfigRefs.h"
#include "game/enemies/EnemiesManager.h"
#include "game/finish/Fireworks.h"
#include "game/level/PlatformView.h"
#include "game/player/InputController.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale {

using Engine::Vector3;

namespace {
void ReadTime(Engine::SettingsReader& r, std::string_view field, float& out) {
    r.Optional(field, out);
    // The negated comparison also rejects NaN, which a plain out < 0 would let through.
    if (!(out >= 0)) r.Fail(field, "must be a time of 0 s or more");
}

// Accepts null, so the optional effects can be passed without a check at the call.
void SetActive(Engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void FinishView::Read(Engine::SettingsReader& r) {
    ReadTime(r, "_jumppadTweenDelay", _timing.jumppadDelay);
    ReadTime(r, "_jumppadTweenDuration", _timing.jumppadDuration);
    Engine::Tween::ReadEase(r, "_jumppadTweenEase", _timing.jumppadEase);
    ReadTime(r, "_landingTweenDelay", _timing.landingDelay);
    ReadTime(r, "_landingTweenDuration", _timing.landingDuration);
    Engine::Tween::ReadEase(r, "_landingTweenEase", _timing.landingEase);
    r.Optional("_glowFx", _parts.glowFx);
    r.Optional("_spawnFx", _parts.spawnFx);
    r.Field("_jumppad", _parts.jumppad);
    r.Field("_landingPlatform", _parts.landingPlatform);
    r.Field("_collider", _parts.collider);
    r.Field("_jumpPoint", _parts.jumpPoint);
    r.Field("_landingPoint", _parts.landingPoint);
    if (!_parts.jumppad) r.Fail("_jumppad", "must name the jump pad's object");
    if (!_parts.landingPlatform) r.Fail("_landingPlatform", "must name the landing platform");
    if (!_parts.collider) r.Fail("_collider", "must name the pad's trigger");
    if (&_parts.collider->gameObject() != &gameObject())
        r.Fail("_collider",
               "the pad's trigger must be on the finish area's own object, which hears its contacts");
    if (!_parts.jumpPoint) r.Fail("_jumpPoint", "must name the jump point");
    if (!_parts.landingPoint) r.Fail("_landingPoint", "must name the landing point");
}

// Any of the three may be missing from a level, so the code below tests each pointer before using
// it.
void FinishView::Inject(Engine::Di::Container& c) {
    _playerController = c.TryResolve<Player::IPlayerController>();
    _fireworks = c.TryResolve<Fireworks>();
    _runtimeGameState = c.TryResolve<RuntimeGameState>();
}

void FinishView::Awake() {
    // The pad's own material instance, so the shared material stays untouched. The renderer made
    // it and destroys it with itself.
    if (Engine::GameObject* pad = _parts.jumppad.Get())
        if (auto* renderer = pad->GetComponent<Engine::Render::MeshRenderer>();
            renderer && !renderer->SharedMaterials().empty()) {
            _jumppadMaterial = &renderer->GetMaterial(0);
            // The pad's world z is taken here, while it still stands at its authored place;
            // OpenFinishScene later starts it from a different z.
            _jumppadMaterial->SetFloat("_MinZ", pad->transform().Position().z + MinZAhead);
        }
    // The platform's object wakes only when the finish opens; its cells belong in the level map
    // from the start.
    if (Level::PlatformView* platform = _parts.landingPlatform.Get()) platform->Init();
    // The handler captures this, so the subscription is held in _lifetimeDisposables, which
    // OnDestroy clears.
    if (Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance())
        _lifetimeDisposables += enemies->AllEnemiesDied.Subscribe([this] {
            if (!_isFinishSceneStarted) OnAllEnemiesDied();
        });
    else
        Engine::Log::Warning("no enemies manager: the level never finishes", "Finish", "FinishView");
}

// A _levelNumber callback, when set, takes precedence over the game controller. With neither, the
// result is 0, which counts as even and so leads OnAllEnemiesDied to CompleteLevel.
int FinishView::LevelNumber() const {
    if (_levelNumber) return _levelNumber();
    const GameController* game = GameController::Instance();
    return game ? game->LevelNumber.Value() : 0;
}

void FinishView::OnAllEnemiesDied() {
    // Enemies of the finish area that die before the run would bring a second notification: the
    // level is won once, and reported once.
    if (_allEnemiesDiedHandled) return;
    _allEnemiesDiedHandled = true;
    // The lowest bit separates odd from even: level 3 opens the finish area, level 4 is completed
    // on the spot.
    if (LevelNumber() & 1)
        OpenFinishScene();
    else
        CompleteLevel();
    // Raised on both branches, so on an odd level the win is announced before the finish run has
    // begun. On an even level OnLevelCompleted has already been raised by then.
    if (_runtimeGameState) _runtimeGameState->OnLevelWon.Raise();
}

void FinishView::OpenFinishScene() {
    if (_isFinishSceneOpened) return;
    _isFinishSceneOpened = true;
    Engine::Trace::Emit("finish_opened", {{"level", LevelNumber()}});
    if (Engine::Physics::Collider* collider = _parts.collider.Get()) collider->SetEnabled(true);
    Level::PlatformView* platform = _parts.landingPlatform.Get();
    if (platform) platform->gameObject().SetActive(true);
    SetActive(_parts.jumppad.Get(), true);
    SetActive(_parts.glowFx.Get(), true);

    if (Engine::GameObject* pad = _parts.jumppad.Get()) {
        Engine::Transform& t = pad->transform();
        // The pad's authored local z is the goal of the move. It is read before the tween touches
        // the pad, which then comes in from JumppadStartZ.
        _tween1 = Engine::Tween::LocalMoveZ(t, t.LocalPosition().z, _timing.jumppadDuration)
                      .From(JumppadStartZ, true)
                      .SetDelay(_timing.jumppadDelay)
                      .SetEase(_timing.jumppadEase)
                      .OnComplete([this] { _tween1.Reset(); });
    }
    if (platform) {
        Engine::Transform& t = platform->transform();
        const Vector3 local = t.LocalPosition();
        // The rest place and the start time are kept so that LandingPlatformShiftAt can work out
        // the flight for any moment without asking the tween.
        _landingRestLocal = local;
        _landingSentAt = Engine::Time::time();
        // Completion resets the handle, and that is how LandingPlatformShiftAt learns that the
        // platform has landed.
        _tween2 = Engine::Tween::LocalMove(t, local, _timing.landingDuration)
                      .From(local + Vector3(0, 0, LandingStartOffsetZ), true)
                      .SetDelay(_timing.landingDelay)
                      .SetEase(_timing.landingEase)
                      .OnComplete([this] { _tween2.Reset(); });
    }
}

void FinishView::OnTriggerEnter(Engine::Physics::Collider& other) {
    (void)other;
    if (_isFinishSceneStarted) return;
    // Set before the scene starts, so a further contact or a late enemy death finds the run
    // already under way.
    _isFinishSceneStarted = true;
    StartFinishScene();
    if (Controllers::CameraController* camera = Controllers::CameraController::Instance())
        camera->NoScreenOffsets();
}

void FinishView::StartFinishScene() {
    Engine::Trace::Emit("finish_started", {{"level", LevelNumber()}});
    StartCameraSequnce();
    if (_playerController)
        _playerController->StartFinishScene();
    else
        Engine::Log::Warning("no player controller in the level: nobody runs the finish", "Finish",
                             "FinishView");
    if (_runtimeGameState) _runtimeGameState->OnFinishRunStarted.Raise();
    SetActive(_parts.spawnFx.Get(), true);
    SetActive(_parts.glowFx.Get(), false);
    // After the player machine is in None, so the finger-up this raises makes no slash.
    if (Controllers::InputController* input = Controllers::InputController::Instance()) input->HideJoystick();
}

// Null when there are no config references; StartCameraSequnce then leaves the camera as it is.
const Configs::CameraConfig* FinishView::CameraConfig() const {
    const ConfigRefs* refs = ConfigRefs::Instance();
    return refs ? refs->CameraConfig.get() : nullptr;
}

// Builds two stages of three parallel tweens: rotation, distance and z offset. Their getters and
// setters look the camera controller up on each call and do not keep a pointer, so a controller
// that disappears halfway is skipped and not dereferenced.
void FinishView::StartCameraSequnce() {
    const Configs::CameraConfig* config = CameraConfig();
    if (!config || !Controllers::CameraController::Instance()) {
        Engine::Log::Warning("no camera controller or camera configuration: the finish camera stays",
                             "Finish", "FinishView");
        return;
    }
    using Controllers::CameraController;
    auto rotation = [](Vector3 euler, float duration, Engine::Tween::Ease ease) {
        return Engine::Tween::RotateTo(
                   [] {
                       CameraController* c = CameraController::Instance();
                       return c ? c->GetCameraRotation() : Engine::Quaternion(1, 0, 0, 0);
                   },
                   [](Engine::Quaternion q) {
                       if (CameraController* c = CameraController::Instance()) c->SetCameraRotation(q);
                   },
                   euler, duration)
            .SetEase(ease);
    };
    auto distance = [](float end, float duration, Engine::Tween::Ease ease) {
        return Engine::Tween::To<float>(
                   [] {
                       CameraController* c = CameraController::Instance();
                       return c ? c->GetCameraDistance() : 0.0f;
                   },
                   [](float d) {
                       if (CameraController* c = CameraController::Instance()) c->SetCameraDistance(d);
                   },
                   end, duration)
            .SetEase(ease);
    };
    // X and Y as they are now; only Z moves.
    const Vector3 offset = CameraController::Instance()->Zoffset();
    // The offset is captured by value, so each step writes back the x and y from when the sequence
    // was built and overrides any change made to them meanwhile.
    auto offsetZ = [offset](float end, float duration, Engine::Tween::Ease ease) {
        return Engine::Tween::To<float>(
                   [] {
                       CameraController* c = CameraController::Instance();
                       return c ? c->Zoffset().z : 0.0f;
                   },
                   [offset](float z) {
                       if (CameraController* c = CameraController::Instance())
                           c->Zoffset() = {offset.x, offset.y, z};
                   },
                   end, duration)
            .SetEase(ease);
    };
    const Configs::CameraConfig& c = *config;
    // For example, with DelayAfterTween1 at 1.5 and FinishTweenDuration at 2, the two stages
    // overlap for half a second.
    _sequence = Engine::Tween::NewSequence();
    // The second stage sits at an absolute time: it may begin while the first still runs.
    _sequence.Insert(0, rotation(c.FinishAngle, c.FinishTweenDuration, c.FinishEase))
        .Insert(0, distance(c.FinishDistance, c.FinishTweenDuration, c.FinishEase))
        .Insert(0, offsetZ(c.FinishZOffset, c.FinishTweenDuration, c.FinishEase))
        .Insert(c.DelayAfterTween1, rotation(c.FinishAngle2, c.FinishTweenDuration2, c.FinishEase2))
        .Insert(c.DelayAfterTween1, distance(c.FinishDistance2, c.FinishTweenDuration2, c.FinishEase2))
        .Insert(c.DelayAfterTween1, offsetZ(c.FinishZOffset2, c.FinishTweenDuration2, c.FinishEase2))
        .SetLink(gameObject())
        .OnComplete([this] { _sequence = {}; });
}

void FinishView::CompleteLevel() {
    // Further calls do nothing, so the fireworks, the completion signal and the win screen timer
    // are not started twice.
    if (_isLevelCompleted) return;
    _isLevelCompleted = true;
    Engine::Trace::Emit("level_won", {{"level", LevelNumber()}});
    if (_fireworks)
        _fireworks->StartFireworks();
    else
        Engine::Log::Warning("no fireworks in the level: the win goes uncelebrated", "Finish", "FinishView");
    OnLevelCompleted.Raise();
    // The timer is held with the subscriptions, so destroying the view during the delay also
    // cancels this callback, which uses this.
    _lifetimeDisposables += Engine::Scheduler::Delay(WinScreenDelay, [this] {
        // Subscribers are counted when the delay ends, not when the level is won, which leaves the
        // win screen that long to subscribe. The warning does not hold back the signal.
        if (!_runtimeGameState || _runtimeGameState->OnWinScreenDue.SubscriberCount() == 0)
            Engine::Log::Warning("no win screen: the won level has no way on", "Finish", "FinishView");
        if (_runtimeGameState) _runtimeGameState->OnWinScreenDue.Raise();
    });
}

// Falls back to the finish area's own position when the point's object is not there.
Vector3 FinishView::JumpPoint() const {
    return _parts.jumpPoint ? _parts.jumpPoint->Position() : transform().Position();
}

Vector3 FinishView::LandingPoint() const {
    return _parts.landingPoint ? _parts.landingPoint->Position() : transform().Position();
}

// Gives the world-space distance the landing platform still has to travel between now and the
// given game time. Zero when there is no platform or its tween is no longer active.
Vector3 FinishView::LandingPlatformShiftAt(double time) const {
    Level::PlatformView* platform = _parts.landingPlatform.Get();
    if (!platform || !_tween2.IsActive()) return Vector3(0);
    // The flight's own curve, as its tween will run it.
    const Engine::Transform& t = platform->transform();
    const float duration = _timing.landingDuration;
    // Sent at 10 with a delay of 0.5, the platform has flown for 1 s at time 11.5; with a duration
    // of 2 that makes p = 0.5, which the ease turns into the share of the way covered.
    const double flown = time - _landingSentAt - _timing.landingDelay;
    // During the delay flown is negative and p stays 0; past the end it stays 1. A duration of 0
    // counts as landed and avoids a division by zero.
    const float p = duration > 0 ? static_cast<float>(std::clamp(flown / duration, 0.0, 1.0)) : 1.0f;
    const Vector3 start = _landingRestLocal + Vector3(0, 0, LandingStartOffsetZ);
    const Vector3 then =
        start + (_landingRestLocal - start) * Engine::Tween::Evaluate(_timing.landingEase, p);
    const Engine::Transform* parent = t.Parent();
    // Both points pass through the parent's transform before the subtraction: its position cancels
    // out, while its turn and scale still shape the result.
    return parent ? parent->TransformPoint(then) - parent->TransformPoint(t.LocalPosition())
                  : then - t.LocalPosition();
}

// Adds the platform's coming shift to where the point is now, which holds as long as the landing
// point moves with the platform.
Vector3 FinishView::LandingPointIn(float seconds) const {
    return LandingPoint() + LandingPlatformShiftAt(Engine::Time::time() + seconds);
}

Level::PlatformBounds FinishView::LandingPlatformAtRest() const {
    Level::PlatformView* platform = _parts.landingPlatform.Get();
    if (!platform) return {};
    Level::PlatformBounds b = platform->GetBounds();
    // An infinite time clamps the flight to its end, so the shift is whatever remains of it: a
    // platform 3 units short of its rest place has its centre moved by those 3. The size is left
    // as it is.
    b.center += LandingPlatformShiftAt(std::numeric_limits<double>::infinity());
    return b;
}

// The tween callbacks, the subscription and the win screen timer capture this, so they are stopped
// here before the view goes. The material pointer is dropped without deleting, since the view does
// not own it.
void FinishView::OnDestroy() {
    _tween1.Kill();
    _tween2.Kill();
    _sequence.Kill();
    _lifetimeDisposables.Clear();
    _jumppadMaterial = nullptr;
}

}  // namespace Brimvale
