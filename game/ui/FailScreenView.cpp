/*
 * Shows the lost-level panel when the run state signals that it is due, and hides it when a level
 * has loaded. The restart button only passes the request to the game controller. Subscriptions
 * last from enable to disable, so a disabled screen reacts to none of these.
 */
#include "game/ui/FailScreenView.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Button.h"
#include "game/core/SoundPlayer.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::UI {

void FailScreenView::Read(Engine::SettingsReader& reader) {
    _panel.Read(reader, "_failScreenView");
    reader.Reference("_restartButton", _restartButton);
}

void FailScreenView::Inject(Engine::Di::Container& container) {
    // May be null. OnEnable reads it, so injection has to come first; without it no signal opens
    // the screen.
    _runtimeGameState = container.TryResolve<RuntimeGameState>();
}

void FailScreenView::Awake() {
    MonoSingletonNoCheck::Awake();
    _panel.SyncWithPanel();
}

void FailScreenView::OnEnable() {
    if (GameController* game = GameController::Instance())
        _disposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    else
        Engine::Log::Warning("no game controller: the fail screen does not follow level loads",
                             gameObject().Name(), TypeName());
    if (_runtimeGameState)
        _disposables += _runtimeGameState->OnFailScreenDue.Subscribe([this] { ShowHide(true); });
    if (Engine::Ui::Button* button = _restartButton.Get())
        _disposables += button->OnClick.Subscribe([this] { OnRestartPressed(); });
}

void FailScreenView::OnDisable() {
    _disposables.Clear();
}

void FailScreenView::OnDestroy() {
    _panel.Kill();
    _disposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

void FailScreenView::ShowHide(bool toShow) {
    // The panel is called for hiding as well; the sound and the trace follow only a show for which
    // it returns true.
    if (!_panel.ShowHide(toShow) || !toShow) return;
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Fail);
    GameController* game = GameController::Instance();
    Engine::Trace::Emit("level_failed", {{"level", game ? game->LevelNumber.Value() : 0}});
}

// The level number stays unchanged, so the same level loads again. Hiding comes later through
// OnLevelLoaded, which the controller raises on the frame after its load request.
void FailScreenView::OnRestartPressed() {
    GameController* game = GameController::Instance();
    if (!game) {
        Engine::Log::Warning("no game controller: restart has no level to reload", gameObject().Name(),
                             TypeName());
        return;
    }
    // The panel stays up under the veil; the reload hides it.
    game->RestartLevelVeil();
}

void FailScreenView::OnLevelLoaded() {
    ShowHide(false);
}

}  // namespace Brimvale::UI
