#include "game/ui/HealthBarView.h"

#include "engine/di/Container.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Image.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"

namespace Brimvale::UI {

void HealthBarView::Read(Engine::SettingsReader& reader) {
    reader.Reference("_fill", _fill);
}

void HealthBarView::Inject(Engine::Di::Container& container) {
    _bridge = &container.Resolve<LevelScenesBridge>();
}

void HealthBarView::Start() {
    if (GameController* game = GameController::Instance())
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
}

void HealthBarView::OnDestroy() {
    _lifetimeDisposables.Clear();
    _levelDisposables.Clear();
}

void HealthBarView::OnLevelLoaded() {
    _levelDisposables.Clear();
    Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr;
    if (!player) return;
    // Called at once with the current health, so the bar is right from the load on.
    _levelDisposables += player->HealthCur.Subscribe([this](int) { SetFill(); });
}

void HealthBarView::SetFill() {
    Player::IPlayerController* player = _bridge ? _bridge->PlayerController : nullptr;
    Engine::Ui::Image* fill = _fill.Get();
    if (!player || !fill) return;
    const int max = player->HealthMax.Value();
    // A maximum of 0 would divide by zero; such a character has no health to show.
    fill->SetFillAmount(max > 0 ? static_cast<float>(player->HealthCur.Value()) / static_cast<float>(max)
                                : 0.0f);
}

}  // namespace Brimvale::UI
