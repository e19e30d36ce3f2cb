/*
 * Runs the super power button from a charge that the game controller holds. Kills, the S key,
 * level events and clicks first change the charge or _hide, then call RefreshState, which derives
 * the state from the level number and the charge; SetState applies it to the button, fill, icons
 * and pulse. A change to the charge or _hide that is not followed by RefreshState leaves the
 * button out of date. _hide starts true, so the button waits for a level start.
 */
#include "game/ui/SuperPowerView.h"

#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/SoundPlayer.h"
#include "game/enemies/EnemiesManager.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::UI {

void SuperPowerView::Read(Engine::SettingsReader& reader) {
    reader.Field("_tweenDuration", _tweenDuration);
    if (_tweenDuration <= 0) reader.Fail("_tweenDuration", "must be above 0");
    reader.Field("_tweenAddon", _tweenAddon);
    reader.Reference("_button", _button);
    reader.Reference("_fill", _fill);
    reader.Reference("_iconCharging", _iconCharging);
    reader.Reference("_iconReady", _iconReady);
}

void SuperPowerView::Inject(Engine::Di::Container& container) {
    _runtimeGameState = &container.Resolve<RuntimeGameState>();
    _bridge = &container.Resolve<LevelScenesBridge>();
}

float SuperPowerView::Charge() const {
    GameController* game = GameController::Instance();
    return game ? game->Charge.Value() : 0.0f;
}

void SuperPowerView::SetCharge(float value) {
    // Without a controller the value is dropped and Charge goes on giving 0.
    if (GameController* game = GameController::Instance()) game->Charge = value;
}

void SuperPowerView::Start() {
    if (GameController* game = GameController::Instance()) {
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] {
            // Keeps the button out of sight between the load and the level start, while the main
            // menu may be waiting.
            _hide = true;
            RefreshState();
        });
        _lifetimeDisposables += game->Charge.SubscribeChanges([](float value) {
            if (Engine::Trace::Enabled()) Engine::Trace::Emit("super_charge", {{"value", value}});
        });
    }
    if (_runtimeGameState) {
        _lifetimeDisposables += _runtimeGameState->OnLevelStarted.Subscribe([this] {
            _hide = false;
            RefreshState();
        });
        _lifetimeDisposables += _runtimeGameState->OnFinishRunStarted.Subscribe([this] { Hide(); });
    }
    // Super wave kills add nothing, and neither do kills on levels where the power is locked.
    if (Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance())
        _lifetimeDisposables += enemies->EnemyDied.SubscribeWhere(
            [this](bool superWave) { return !superWave && _state != ESuperState::Locked; },
            [this](bool) {
                // From empty, 16 kills reach 0.96, which is short of 0.99; the 17th gives 1.02 and
                // makes the button ready.
                SetCharge(Charge() + ChargePerKill);
                RefreshState();
            });
    if (Engine::Ui::Button* button = _button.Get())
        _lifetimeDisposables += button->OnClick.Subscribe([this] { OnClick(); });
    RefreshState();
}

void SuperPowerView::Update() {
    // On a locked level this still fills the charge, but RefreshState keeps the state Locked.
    if (Engine::Input::GetKeyDown("S")) {
        SetCharge(1);
        RefreshState();
    }
}

void SuperPowerView::OnDestroy() {
    if (_tween) _tween->Kill();
    _tween.reset();
    _lifetimeDisposables.Clear();
    MonoSingleton::OnDestroy();
}

void SuperPowerView::Hide() {
    _hide = true;
    RefreshState();
}

void SuperPowerView::RefreshState() {
    GameController* game = GameController::Instance();
    ESuperState state = ESuperState::Charging;
    // Tested before the charge, so even a full saved charge stays locked on levels 0 and 1.
    if (!game || game->LevelNumber.Value() < 2)
        state = ESuperState::Locked;
    else if (Charge() > ReadyCharge)
        state = ESuperState::Ready;
    SetState(state);
    if (_runtimeGameState) _runtimeGameState->IsSuperPowerCharged = state == ESuperState::Ready;
}

void SuperPowerView::SetState(ESuperState state) {
    const bool ready = state == ESuperState::Ready;
    // Charged up in play: a chime says the button is ready.
    if (ready && _state == ESuperState::Charging && !_hide)
        Audio::SoundPlayer::PlayIfAny(Audio::ESound::Ready);
    // Set only after the chime test, which needs the previous state: Charging to Ready can play
    // it, while Locked to Ready, such as a first refresh with a full charge, is silent.
    _state = state;
    Engine::Ui::Button* button = _button.Get();
    if (button) button->SetInteractable(ready);
    if (Engine::Ui::Image* fill = _fill.Get()) fill->SetFillAmount(Charge());
    if (button)
        if (auto* image = button->gameObject().GetComponent<Engine::Ui::Image>())
            image->SetRaycastTarget(ready);
    if (button) button->gameObject().SetActive(!_hide && state != ESuperState::Locked);
    if (Engine::GameObject* icon = _iconCharging.Get()) icon->SetActive(state == ESuperState::Charging);
    if (Engine::GameObject* icon = _iconReady.Get()) icon->SetActive(ready);
    // Each refresh drops the old pulse first, so two never scale the button at once.
    if (_tween) _tween->Kill();
    _tween.reset();
    if (!button) return;
    if (ready)
        // The pulse starts from the button's current scale, so a restart does not
        // jump.
        _tween = Engine::Tween::Scale(button->transform(), 1 + _tweenAddon, _tweenDuration)
                     .SetLoops(Engine::Tween::Infinite, Engine::Tween::LoopType::Yoyo);
    else
        button->transform().SetLocalScale(Engine::Vector3{1});
}

void SuperPowerView::OnClick() {
    Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr;
    // Tested before anything is spent, so a refused click keeps the charge.
    if (!player || !player->CanStartSuperPowerJump()) return;
    SetCharge(0);
    // Runs before the jump, so IsSuperPowerCharged is already false when SuperPowerJumpStart
    // begins.
    RefreshState();
    player->SuperPowerJumpStart();
}

}  // namespace Brimvale::UI
