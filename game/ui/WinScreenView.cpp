#include "game/ui/WinScreenView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/SoundPlayer.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::UI {

void WinScreenView::Read(Engine::SettingsReader& reader) {
    _panel.Read(reader, "_winScreenView");
    reader.Reference("_continueButton", _continueButton);
    reader.Optional("_rewardText", _rewardText);
}

void WinScreenView::Inject(Engine::Di::Container& container) {
    _runtimeGameState = container.TryResolve<RuntimeGameState>();
}

void WinScreenView::Awake() {
    MonoSingletonNoCheck::Awake();
    _panel.SyncWithPanel();
    // The amount shown is the amount paid.
    if (Engine::Ui::Text* reward = _rewardText.Get()) reward->SetText("+" + std::to_string(Reward));
}

void WinScreenView::OnEnable() {
    if (GameController* game = GameController::Instance())
        _enabledDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    else
        Engine::Log::Warning("no game controller: the win screen does not follow level loads",
                             gameObject().Name(), TypeName());
    if (_runtimeGameState)
        _enabledDisposables += _runtimeGameState->OnWinScreenDue.Subscribe([this] { ShowHide(true); });
    if (Engine::Ui::Button* button = _continueButton.Get())
        _enabledDisposables += button->OnClick.Subscribe([this] { OnContinuePressed(); });
}

void WinScreenView::OnDisable() {
    _enabledDisposables.Clear();
}

void WinScreenView::OnDestroy() {
    _panel.Kill();
    _enabledDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

void WinScreenView::ShowHide(bool toShow) {
    // The win itself ("level_won") is the finish area's to report, when the level completes.
    if (_panel.ShowHide(toShow) && toShow) Audio::SoundPlayer::PlayIfAny(Audio::ESound::Win);
}

void WinScreenView::OnContinuePressed() {
    GameController* game = GameController::Instance();
    if (!game) {
        Engine::Log::Warning("no game controller: continue has no level to open", gameObject().Name(),
                             TypeName());
        return;
    }
    // Paid before the next level's save, so the reward is stored with it. The panel stays up: the
    // veil comes over it (and takes every further tap) and the next level load hides it.
    game->AddCoins(Reward);
    game->OpenNextLevelVeil();
}

void WinScreenView::OnLevelLoaded() {
    ShowHide(false);
}

}  // namespace Brimvale::UI
