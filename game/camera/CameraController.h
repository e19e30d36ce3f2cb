// Drives the main virtual camera's framing after all per-frame updates: the view leans toward the
// side the player steers to, shifts sideways toward where the live waves reach, and pulls out
// while running, after every slash and during a window of the super jump. Every level load snaps
// the camera back to its authored set-up on the new character. Smoothing runs on real time, the
// distance timers on game time.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/render/VirtualCamera.h"
#include "engine/rx/Subscription.h"
#include "game/camera/ECameraDistance.h"
#include "game/core/MonoSingleton.h"
#include "game/core/Timer.h"
#include "game/core/configs/CameraConfig.h"

namespace Brimvale {
class LevelScenesBridge;
}

namespace Brimvale::Controllers {

class CameraController : public Utilities::MonoSingleton<CameraController>, public Engine::Di::IInjectable {
public:
    /// Settings: "_cameraDistanceSuperJump" (world units), "_cameraDistanceNormalDelay" (s),
    /// "_cameraDistanceSuperJumpDelay" (s), "_virtualCamera" ("#id" of the virtual camera).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Freezes the joystick's lean of the framing until the next level load and tightens the
    /// follow's damping to the finish run's (the finish run).
    void NoScreenOffsets();
    /// The vertical field of view (degrees) for a screen of `aspect` (width / height) of a camera
    /// authored with `authored` for a 9:16 screen: wider on narrower screens, so that the view
    /// keeps its width.
    static float FieldOfViewFor(float authored, float aspect);
    /// Starts the super-jump distance timing: after the delay, the super-jump distance for
    /// 1 + the normal delay seconds of game time. Runs when the level's player controller raises
    /// OnSuperPowerJump.
    void SetCameraDistanceSuperJump();
    float GetCameraDistance() const;
    void SetCameraDistance(float distance);
    Engine::Quaternion GetCameraRotation() const;
    void SetCameraRotation(Engine::Quaternion q);
    /// The framing's tracked-object offset, read and written in place by the finish sequence.
    Engine::Vector3& Zoffset();

    /// The distance for that kind; a value outside the enumeration throws std::out_of_range("type").
    float GetDistance(ECameraDistance type) const;
    /// The engine's unscaled frame time.
    float DeltaTime() const;
    const Configs::CameraConfig& CameraConfig() const;

    void OnLevelLoaded();
    void OnWave();
    /// One frame's work (LateUpdate runs it with the joystick's direction and the waves' average
    /// sideways reach).
    void Step(Engine::Vector3 joystickDir, float wavesAverageX);

    /// For controllers built in code (no container).
    void SetBridge(LevelScenesBridge* bridge) { _bridge = bridge; }
    void SetVirtualCamera(Engine::Render::VirtualCamera* camera) { _virtualCamera = camera; }
    void SetSuperJumpTiming(float distance, float normalDelay, float superJumpDelay);
    float OffsetX() const { return _offsetX; }

private:
    void SetOffsetX(float wavesAverageX);
    void SetScreen(float& screen, float input, float& peak, float& velocity, Engine::Vector2 range) const;
    void RefreshCameraDistance();

    float _cameraDistanceSuperJump = 24;
    float _cameraDistanceNormalDelay = 1;
    float _cameraDistanceSuperJumpDelay = 0.5f;
    Engine::WeakRef<Engine::Render::VirtualCamera> _virtualCamera;
    LevelScenesBridge* _bridge = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::SubscriptionBag _levelDisposables;
    float _offsetX = 0;
    float _xMax = 0;
    float _zMax = 0;
    float _xMaxVelocity = 0;
    float _zMaxVelocity = 0;
    Engine::Vector3 _offset{0};
    Engine::Quaternion _rotation{1, 0, 0, 0};
    float _distance = 10;
    Engine::Vector3 _damping{0.3f};
    float _fieldOfView = 40;  // vertical, degrees, as authored for a 9:16 screen
    bool _noScreenOffsets = false;
    bool _started = false;
    Utilities::Timer _waveTimer;
    Utilities::Timer _superJumpDelay;
    Utilities::Timer _superJumpTimer;
};

}  // namespace Brimvale::Controllers
