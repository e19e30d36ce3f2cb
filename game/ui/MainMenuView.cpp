/*
 * Holds a loaded level back until the player taps, then passes the start on through the run
 * state's event. OnLevelLoaded decides between showing the menu and starting at once, and both the
 * tap and level 0 end in StartLevel. Show traces the changes and runs the hint's pulse, with
 * _shown as its guard against repeats.
 */
#include "game/ui/MainMenuView.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void MainMenuView::Read(Engine::SettingsReader& reader) {
    reader.Reference("_fullscreenButton", _fullscreenButton);
    reader.Optional("_tapHint", _tapHint);
    reader.Optional("_pulseScale", _pulseScale);
    reader.Optional("_pulseDuration", _pulseDuration);
    // The negated tests catch NaN as well as zero and negative values.
    if (!(_pulseScale > 0)) reader.Fail("_pulseScale", "must be above 0");
    if (!(_pulseDuration > 0)) reader.Fail("_pulseDuration", "must be above 0");
}

void MainMenuView::Inject(Engine::Di::Container& container) {
    // TryResolve allows for a missing run state; StartLevel then warns instead of raising the
    // event.
    _runtimeGameState = container.TryResolve<RuntimeGameState>();
}

void MainMenuView::Start() {
    if (GameController* game = GameController::Instance())
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    else
        Engine::Log::Warning("no game controller: the main menu never shows", gameObject().Name(),
                             TypeName());
    if (Engine::Ui::Button* button = _fullscreenButton.Get())
        _lifetimeDisposables += button->OnClick.Subscribe([this] { StartLevel(); });
    // The menu belongs to a loaded level: until the first one is there it stays out of sight (it
    // never was a screen, so nothing is traced). Its subscriptions live on while it is hidden.
    _shown = false;
    // Done directly because Show(false) would return early here, with _shown already false, and
    // leave the object active.
    gameObject().SetActive(false);
}

void MainMenuView::OnDestroy() {
    _pulse.Kill();
    _lifetimeDisposables.Clear();
}

void MainMenuView::OnLevelLoaded() {
    GameController* game = GameController::Instance();
    const int n = game ? game->LevelNumber.Value() : 0;
    Show(n != 0);
    if (n == 0) StartLevel();
}

// Does not test _shown, since level 0 gets here with the menu hidden. The menu is put away before
// the event goes out, so listeners find IsShown false.
void MainMenuView::StartLevel() {
    Show(false);
    if (_runtimeGameState)
        _runtimeGameState->OnLevelStarted.Raise();
    else
        Engine::Log::Warning("no run state: the level start reaches nobody", gameObject().Name(), TypeName());
}

void MainMenuView::Show(bool show) {
    if (show == _shown) return;
    _shown = show;
    gameObject().SetActive(show);
    Engine::Trace::Emit("screen", {{"name", "MainMenuView"}, {"shown", show}});

    // Stopped before the scale goes back to 1. With the defaults a new pulse then swells from 1 to
    // 1.08 in 0.6 s and shrinks back in the next 0.6 s.
    _pulse.Kill();
    Engine::GameObject* hint = _tapHint.Get();
    if (!hint) return;
    hint->transform().SetLocalScale(Engine::Vector3(1));
    // Real time: the menu waits the same whatever the time scale was left at.
    if (show)
        _pulse = Tween::Scale(hint->transform(), _pulseScale, _pulseDuration)
                     .SetEase(Tween::Ease::InOutSine)
                     .SetLoops(Tween::Infinite, Tween::LoopType::Yoyo)
                     .SetUpdate(Tween::UpdateType::Real)
                     .SetLink(*hint);
}

}  // namespace Brimvale::UI
