/*
 * Offers one floating joystick to the game as a direction to poll and a finger-up signal to
 * subscribe to. OnEnable makes the subscriptions and OnDisable drops them; the two must stay
 * paired, or a single lift would raise OnTouchEnd twice. The joystick is held weakly and checked
 * before use.
 */
#include "game/player/InputController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/core/ExtensionMethods.h"
#include "game/session/GameController.h"

namespace Brimvale::Controllers {

void InputController::Read(Engine::SettingsReader& reader) {
    Engine::Ui::FloatingJoystick* joystick = nullptr;
    reader.Field("_joystick", joystick);
    if (!joystick) reader.Fail("_joystick", "the input controller needs a joystick");
    _joystick = joystick;
}

void InputController::OnEnable() {
    if (GameController* game = GameController::Instance()) {
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] {
            // HideJoystick may have hidden it during the previous level's finish.
            if (Engine::Ui::FloatingJoystick* joystick = _joystick.Get())
                joystick->gameObject().SetActive(true);
        });
    } else {
        Engine::Log::Warning("no game controller: the joystick will not come back after being hidden",
                             gameObject().Name(), TypeName());
    }
    // Bound to the joystick held at enable time, while the level-load callback above looks the
    // reference up when it fires.
    if (Engine::Ui::FloatingJoystick* joystick = _joystick.Get())
        _lifetimeDisposables += joystick->OnPointerUp.Subscribe([this] { OnTouchEnd.Raise(); });
}

void InputController::OnDisable() {
    _lifetimeDisposables.Clear();
}

void InputController::OnDestroy() {
    _lifetimeDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

Engine::Vector3 InputController::JoystickDir() const {
    const Engine::Ui::FloatingJoystick* joystick = _joystick.Get();
    // Without a joystick the zero vector reads as no steering.
    return joystick ? Utilities::GetXyZ(joystick->Direction()) : Engine::Vector3(0);
}

void InputController::HideJoystick() {
    Engine::Ui::FloatingJoystick* joystick = _joystick.Get();
    if (!joystick) return;
    joystick->gameObject().SetActive(false);
    // Run by hand so a touch in progress ends now. While this component is disabled its
    // subscription is gone and OnTouchEnd stays silent.
    joystick->OnPointerUpHandler();
}

}  // namespace Brimvale::Controllers
