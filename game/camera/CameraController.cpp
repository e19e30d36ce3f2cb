/*
 * Works out the virtual camera's field of view, sideways offset, screen position and distance anew
 * each frame from a few remembered values. Start captures the authored set-up, and OnLevelLoaded
 * puts it back and subscribes to the new player's events. Those events only arm timers; LateUpdate
 * gathers the input and hands it to Step, which reads the timers when it picks the distance. The
 * finish run takes over part of this: a flag stops the joystick's influence, and the distance is
 * left alone.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/di/Container.h"
#include "engine/render/CameraRig.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "game/core/ConfigRefs.h"
#include "game/player/InputController.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"
#include "game/session/LevelScenesBridge.h"
#include "game/waves/WavesManager.h"

namespace Brimvale::Controllers {

namespace {
// Stands in for the framing while no virtual camera is set, so Zoffset always has somewhere to point.
Engine::Render::VirtualCameraFraming s_detachedFraming;
constexpr float ScreenMaxSpeed = 1000;
}  // namespace

void CameraController::Read(Engine::SettingsReader& reader) {
    reader.Field("_cameraDistanceSuperJump", _cameraDistanceSuperJump);
    reader.Field("_cameraDistanceNormalDelay", _cameraDistanceNormalDelay);
    reader.Field("_cameraDistanceSuperJumpDelay", _cameraDistanceSuperJumpDelay);
    if (_cameraDistanceSuperJump <= 0) reader.Fail("_cameraDistanceSuperJump", "must be above 0");
    if (_cameraDistanceNormalDelay < 0) reader.Fail("_cameraDistanceNormalDelay", "must not be negative");
    if (_cameraDistanceSuperJumpDelay < 0)
        reader.Fail("_cameraDistanceSuperJumpDelay", "must not be negative");
    reader.Reference("_virtualCamera", _virtualCamera);
}

void CameraController::Inject(Engine::Di::Container& container) {
    _bridge = &container.Resolve<LevelScenesBridge>();
}

// Takes the values as they are; the range checks are in Read, so a caller has to keep the distance
// above 0 and the delays from being negative.
void CameraController::SetSuperJumpTiming(float distance, float normalDelay, float superJumpDelay) {
    _cameraDistanceSuperJump = distance;
    _cameraDistanceNormalDelay = normalDelay;
    _cameraDistanceSuperJumpDelay = superJumpDelay;
}

void CameraController::OnEnable() {
    if (GameController* game = GameController::Instance())
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

// The level's subscriptions stay, so slashes and super jumps still arm the timers while the
// component is disabled.
void CameraController::OnDisable() {
    _lifetimeDisposables.Clear();
}

void CameraController::OnDestroy() {
    _lifetimeDisposables.Clear();
    _levelDisposables.Clear();
    MonoSingleton::OnDestroy();
}

// Without a virtual camera the header's defaults stay in force as the authored set-up.
void CameraController::Start() {
    // The authored set-up, restored at every level load.
    if (Engine::Render::VirtualCamera* camera = _virtualCamera.Get()) {
        _offset = camera->Framing.TrackedObjectOffset;
        _rotation = camera->transform().Rotation();
        _distance = camera->Framing.CameraDistance;
        _damping = camera->Framing.Damping;
        // Has to be captured before the first Step, which overwrites the camera's value with the
        // adapted one; adapting that again would widen the view twice.
        _fieldOfView = camera->FieldOfView;
    }
    _started = true;
}

// Real time keeps the easing at its normal pace while slow motion lowers the time scale.
float CameraController::DeltaTime() const {
    return Engine::Time::unscaledDeltaTime();
}

// Dereferences without a check: the ConfigRefs instance and its CameraConfig must exist. Step and
// NoScreenOffsets test for both before they call it.
const Configs::CameraConfig& CameraController::CameraConfig() const {
    return *ConfigRefs::Instance()->CameraConfig;
}

// Step rewrites x every frame, so only changes to y and z last, until the next level load restores
// the whole offset.
Engine::Vector3& CameraController::Zoffset() {
    Engine::Render::VirtualCamera* camera = _virtualCamera.Get();
    return camera ? camera->Framing.TrackedObjectOffset : s_detachedFraming.TrackedObjectOffset;
}

float CameraController::GetCameraDistance() const {
    Engine::Render::VirtualCamera* camera = _virtualCamera.Get();
    return camera ? camera->Framing.CameraDistance : s_detachedFraming.CameraDistance;
}

void CameraController::SetCameraDistance(float distance) {
    if (Engine::Render::VirtualCamera* camera = _virtualCamera.Get())
        camera->Framing.CameraDistance = distance;
}

Engine::Quaternion CameraController::GetCameraRotation() const {
    Engine::Render::VirtualCamera* camera = _virtualCamera.Get();
    return camera ? camera->transform().Rotation() : _rotation;
}

void CameraController::SetCameraRotation(Engine::Quaternion q) {
    if (Engine::Render::VirtualCamera* camera = _virtualCamera.Get()) camera->transform().SetRotation(q);
}

void CameraController::NoScreenOffsets() {
    _noScreenOffsets = true;
    // The finish run: the character goes to its place on the screen at once (the follow's
    // damping makes it a glide), and the camera keeps up closely with the leap.
    if (Engine::Render::VirtualCamera* camera = _virtualCamera.Get())
        if (ConfigRefs::Instance() && ConfigRefs::Instance()->CameraConfig) {
            camera->Framing.Damping = CameraConfig().FinishDamping;
            camera->Framing.ScreenY = CameraConfig().FinishScreenY;
            // ScreenY has just been placed on its target; speed left over from earlier smoothing
            // would carry it off again.
            _zMaxVelocity = 0;
        }
}

void CameraController::OnLevelLoaded() {
    Engine::Render::CameraRig::StopShake();
    // A level can load before this component's first frame; the authored set-up is read first.
    if (!_started) Start();
    _noScreenOffsets = false;
    Engine::Render::VirtualCamera* camera = _virtualCamera.Get();
    if (camera) {
        camera->Framing.TrackedObjectOffset = _offset;
        camera->Framing.CameraDistance = _distance;
        camera->Framing.Damping = _damping;
        camera->transform().SetRotation(_rotation);
    }
    // Drops the previous player's subscriptions first; otherwise they would pile up with each
    // load.
    _levelDisposables.Clear();
    if (camera) {
        Player::IPlayerView* view = _bridge ? _bridge->PlayerView : nullptr;
        camera->SetFollow(view ? &view->Transform() : nullptr);
        // Makes the camera jump to the new character instead of gliding over from where the last
        // level left it.
        camera->PreviousStateIsValid = false;
        const Configs::CameraConfig& cfg = CameraConfig();
        // The midpoint is where SetScreen aims with no input, so the level starts without a drift:
        // a range of 0.4 to 0.6 gives 0.5.
        camera->Framing.ScreenX = (cfg.ScreenX.x + cfg.ScreenX.y) * 0.5f;
        camera->Framing.ScreenY = (cfg.ScreenY.x + cfg.ScreenY.y) * 0.5f;
    }
    _xMaxVelocity = _zMaxVelocity = _xMax = _zMax = 0;
    // The bridge must already hold the new level's player here, since nothing subscribes later.
    if (Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr) {
        _levelDisposables += player->OnWave.Subscribe([this] { OnWave(); });
        _levelDisposables += player->OnSuperPowerJump.Subscribe([this] { SetCameraDistanceSuperJump(); });
    }
}

void CameraController::OnWave() {
    _waveTimer.Set(CameraConfig().DistanceWaveTime);
}

// Arms two timers together; the window is the time when the first has run out and the second has
// not. With the default delays of 0.5 and 1 they are set to 0.5 s and 2.5 s, so the window is open
// for 2 s.
void CameraController::SetCameraDistanceSuperJump() {
    _superJumpDelay.Set(_cameraDistanceSuperJumpDelay);
    // The window lasts a fixed second plus the normal delay after the delay ends.
    _superJumpTimer.Set(_cameraDistanceNormalDelay + (_cameraDistanceSuperJumpDelay + 1));
}

void CameraController::LateUpdate() {
    Engine::Vector3 joystick{0};
    if (InputController* input = InputController::Instance()) joystick = input->JoystickDir();
    Waves::WavesManager* waves = Waves::WavesManager::Instance();
    Step(joystick, waves ? waves->AverageX() : 0.0f);
}

float CameraController::FieldOfViewFor(float authored, float aspect) {
    // A phone narrower than 9:16 (a tall one, with a notch) sees as far to the sides as a 9:16
    // one and more above and below, instead of the same height and less to the sides.
    constexpr float kReferenceAspect = 9.0f / 16.0f;
    // Written as a negation so that a NaN aspect also returns the authored value, as 0 and
    // negative ones do.
    if (!(aspect > 0) || aspect >= kReferenceAspect) return authored;
    const float halfTan = std::tan(authored * 0.5f * Engine::Math::Deg2Rad) * kReferenceAspect / aspect;
    return 2.0f * std::atan(halfTan) * Engine::Math::Rad2Deg;
}

void CameraController::Step(Engine::Vector3 joystickDir, float wavesAverageX) {
    Engine::Render::VirtualCamera* camera = _virtualCamera.Get();
    if (!camera || !ConfigRefs::Instance() || !ConfigRefs::Instance()->CameraConfig) return;
    // Recomputed each frame, so a change of screen size takes effect at once. The lower bound of 1
    // avoids a division by zero.
    const float aspect = static_cast<float>(Engine::Screen::Width()) /
                         static_cast<float>(std::max(Engine::Screen::Height(), 1));
    camera->FieldOfView = FieldOfViewFor(_fieldOfView, aspect);
    const Configs::CameraConfig& cfg = CameraConfig();
    SetOffsetX(wavesAverageX);
    // SetScreen keeps its peak on zero input, so the view holds its last sideways lean instead of
    // centring.
    if (_noScreenOffsets) joystickDir = Engine::Vector3{0};
    SetScreen(camera->Framing.ScreenX, joystickDir.x, _xMax, _xMaxVelocity, cfg.ScreenX);
    // The joystick lies on the ground plane, so its Y is 0 and the screen Y rests at its midpoint;
    // the finish run has a height of its own.
    SetScreen(camera->Framing.ScreenY, joystickDir.y, _zMax, _zMaxVelocity,
              _noScreenOffsets ? Engine::Vector2(cfg.FinishScreenY) : cfg.ScreenY);
    RefreshCameraDistance();
}

// Eases the offset to 0 at a constant speed without crossing it, unless a wave overrides it. With
// 1.5 eased to 1.4, a wave value of 1.2 changes nothing, while 1.8 or -0.2 replaces it.
void CameraController::SetOffsetX(float wavesAverageX) {
    const Configs::CameraConfig& cfg = CameraConfig();
    const float sign = _offsetX < 0 ? -1.0f : 1.0f;
    _offsetX = sign * std::max(0.0f, std::abs(_offsetX) - cfg.WaveOffsetReturnSpeed * DeltaTime());
    // A wave reaching further, or to the other side, takes over at once.
    const float v = wavesAverageX * cfg.WaveOffsetMul;
    if (v * _offsetX < 0 || std::abs(v) > std::abs(_offsetX)) _offsetX = v;
    Zoffset().x = _offsetX;
}

// Follows the furthest input on the current side, not the present one, so letting go of the
// joystick does not swing the view back. In a range of 0.4 to 0.6 a peak of 0.5 aims at 0.55; an
// input of 0.2 leaves that alone, and -0.1 switches sides and aims at 0.49. The velocity is
// SmoothDamp's state between frames, so each axis needs its own.
void CameraController::SetScreen(float& screen, float input, float& peak, float& velocity,
                                 Engine::Vector2 range) const {
    if (peak * input < 0 || std::abs(input) > std::abs(peak)) peak = input;
    const float t = std::clamp((peak + 1) / 2, 0.0f, 1.0f);
    const float target = range.x + (range.y - range.x) * t;
    screen = Engine::Math::SmoothDamp(screen, target, velocity, CameraConfig().ScreenXY_SmoothTime,
                                      ScreenMaxSpeed, DeltaTime());
}

void CameraController::RefreshCameraDistance() {
    Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr;
    // The finish sequence owns the distance during the finish run.
    if (!player || player->IsFinish()) return;
    // The first match wins: super jump, slash, running, idle. During the super jump's delay the
    // later cases still apply.
    ECameraDistance type = ECameraDistance::Idle;
    if (_superJumpDelay.IsReady() && !_superJumpTimer.IsReady())
        type = ECameraDistance::SuperJump;
    else if (!_waveTimer.IsReady())
        type = ECameraDistance::Wave;
    else if (player->IsRunning.Value())
        type = ECameraDistance::Run;
    SetCameraDistance(GetDistance(type));
}

// Run scales the base distance, while Wave and SuperJump are distances of their own. A new kind
// needs a case here, or the frame that picks it throws.
float CameraController::GetDistance(ECameraDistance type) const {
    const Configs::CameraConfig& cfg = CameraConfig();
    switch (type) {
        case ECameraDistance::Idle:
            return cfg.Distance;
        case ECameraDistance::Run:
            return cfg.Distance * cfg.DistanceIncreaseWhenRunning;
        case ECameraDistance::Wave:
            return cfg.DistanceWave;
        case ECameraDistance::SuperJump:
            return _cameraDistanceSuperJump;
    }
    throw std::out_of_range("type");
}

}  // namespace Brimvale::Controllers
