// The end of a level once every enemy is dead: on odd levels it opens the finish area (the jump pad
// slides in, the landing platform flies in, the pad's trigger is armed), and the character's first
// contact with the pad starts the finish run and the camera's two-stage swing; on even levels the
// level completes at once. Completing starts the fireworks and calls for the win screen 2 s later.
//
// Scene settings: "_jumppadTweenDelay", "_jumppadTweenDuration", "_landingTweenDelay",
// "_landingTweenDuration" (s, >= 0), "_jumppadTweenEase", "_landingTweenEase" (easing names);
// "_glowFx", "_spawnFx", "_jumppad" (objects), "_landingPlatform" (a PlatformView), "_collider"
// (the pad's trigger, on this object), "_jumpPoint", "_landingPoint" (transforms). The pad,
// platform, glow and trigger start hidden or disabled: the code only shows and enables them.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Handle.h"
#include "engine/tween/Sequence.h"
#include "game/player/IFinishArea.h"

namespace Engine {
class GameObject;
class Transform;
namespace Physics {
class Collider;
}
namespace Render {
class Material;
}
}  // namespace Engine

namespace Brimvale::Level {
class PlatformView;
}
namespace Brimvale::Player {
class IPlayerController;
}
namespace Brimvale::Configs {
struct CameraConfig;
}

namespace Brimvale {

class Fireworks;

class RuntimeGameState;

class FinishView : public Engine::Component, public Engine::Di::IInjectable, public Player::IFinishArea {
public:
    /// Seconds of game time from CompleteLevel to the win screen.
    static constexpr double WinScreenDelay = 2.0;
    /// Where the pad starts its slide (local Z) and how far out the platform starts (local Z offset).
    static constexpr float JumppadStartZ = -16.0f;
    static constexpr float LandingStartOffsetZ = 64.0f;
    /// Added to the pad's world Z for its material's "_MinZ".
    static constexpr float MinZAhead = 22.0f;

    /// Raised by CompleteLevel once the fireworks have started, before the win screen's wait begins.
    /// WinScreenDelay seconds of game time later the run state's OnWinScreenDue follows, unless the
    /// level goes first.
    Engine::Signal<> OnLevelCompleted;

    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnDestroy() override;

    /// Starts the fireworks and calls for the win screen 2 s later; once.
    void CompleteLevel() override;
    /// Shows the pad, the landing platform and the glow, arms the trigger and slides both in.
    void OpenFinishScene();
    /// Begins the finish run: camera sequence, the character to the finish machine, the super
    /// power button and the joystick away, the spawn effect on in place of the glow.
    void StartFinishScene();
    /// Builds and starts the two-stage camera sequence over the camera controller's rig.
    void StartCameraSequnce();

    /// World positions of the jump point and the landing point (this object's when unset).
    Engine::Vector3 JumpPoint() const override;
    Engine::Vector3 LandingPoint() const override;
    Engine::Vector3 LandingPointIn(float seconds) const override;
    Level::PlatformBounds LandingPlatformAtRest() const override;
    const Configs::CameraConfig* CameraConfig() const;

    bool IsFinishSceneStarted() const { return _isFinishSceneStarted; }
    bool IsFinishSceneOpened() const { return _isFinishSceneOpened; }
    const Engine::Tween::Handle& JumppadTween() const { return _tween1; }
    const Engine::Tween::Handle& LandingTween() const { return _tween2; }
    const Engine::Tween::Sequence& CameraSequence() const { return _sequence; }

    /// The area's objects, as the scene settings of the same names (with a leading "_") give them.
    struct Parts {
        Engine::WeakRef<Engine::GameObject> glowFx;
        Engine::WeakRef<Engine::GameObject> spawnFx;
        Engine::WeakRef<Engine::GameObject> jumppad;
        Engine::WeakRef<Level::PlatformView> landingPlatform;
        Engine::WeakRef<Engine::Physics::Collider> collider;
        Engine::Transform* jumpPoint = nullptr;
        Engine::Transform* landingPoint = nullptr;
    };
    struct Timing {
        float jumppadDelay = 0, jumppadDuration = 0.6f;
        Engine::Tween::Ease jumppadEase = Engine::Tween::Ease::OutBack;
        float landingDelay = 0, landingDuration = 0.8f;
        Engine::Tween::Ease landingEase = Engine::Tween::Ease::OutCubic;
    };
    /// For finish areas built in code (the scene settings do this).
    void SetParts(const Parts& parts) { _parts = parts; }
    void SetPlayerController(Player::IPlayerController* controller) { _playerController = controller; }
    /// The level number's source, for areas without a game controller; by default its LevelNumber.
    void SetLevelNumberSource(std::function<int()> source) { _levelNumber = std::move(source); }

private:
    void OnAllEnemiesDied();
    int LevelNumber() const;
    /// How far the landing platform will have moved at game time `time` from where it is now.
    Engine::Vector3 LandingPlatformShiftAt(double time) const;

    Timing _timing;
    Parts _parts;
    Player::IPlayerController* _playerController = nullptr;
    Fireworks* _fireworks = nullptr;
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Render::Material* _jumppadMaterial = nullptr;
    Engine::Tween::Handle _tween1;
    Engine::Tween::Handle _tween2;
    Engine::Tween::Sequence _sequence;
    bool _isFinishSceneStarted = false;
    bool _isFinishSceneOpened = false;
    bool _isLevelCompleted = false;
    bool _allEnemiesDiedHandled = false;
    // The landing platform's flight in: its resting local position and the game time it was sent.
    Engine::Vector3 _landingRestLocal{0};
    double _landingSentAt = 0;
    std::function<int()> _levelNumber;
};

}  // namespace Brimvale
