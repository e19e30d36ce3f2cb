// Turns the floating joystick into the game's two inputs: a steering direction on the ground plane
// and a touch-end signal for every finger that lifts from the joystick's touch area.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/core/MonoSingleton.h"

namespace Brimvale::Controllers {

class InputController : public Utilities::MonoSingletonNoCheck<InputController> {
public:
    /// Raised every time the joystick reports that its finger went up (also from HideJoystick).
    Engine::Signal<> OnTouchEnd;

    /// Settings: "_joystick" ("#id" of the object with the floating joystick).
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The joystick's direction d lifted onto the ground plane, (d.x, 0, d.y); length at most 1.
    Engine::Vector3 JoystickDir() const;
    /// Hides the joystick until the next level load; its finger-up handling runs at once, so
    /// OnTouchEnd is raised and the direction reads zero from then on.
    void HideJoystick();

    Engine::Ui::FloatingJoystick* Joystick() const { return _joystick.Get(); }
    /// For controllers built in code; takes effect at the next enable.
    void SetJoystick(Engine::Ui::FloatingJoystick* joystick) { _joystick = joystick; }

private:
    Engine::WeakRef<Engine::Ui::FloatingJoystick> _joystick;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Controllers
