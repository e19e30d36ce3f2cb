/*
 * Switches an end-of-level panel and reports whether that was a change. The owner calls Read, then
 * SyncWithPanel so that _shown matches the scene, then ShowHide. The panel's active state is
 * written on every call, while the trace event and the card's pop follow real changes only.
 */
#include "game/ui/LevelEndPanel.h"

#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/session/GameController.h"
#include "game/ui/HudView.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

namespace {
// The card starts this much smaller and grows past its size before it settles.
constexpr float kPopFrom = 0.8f;
}  // namespace

void LevelEndPanel::Read(Engine::SettingsReader& reader, std::string_view panelField) {
    reader.Reference(panelField, _panel);
    reader.Reference("_levelNumberText", _title);
    reader.Optional("_card", _card);
    reader.Optional("_popDuration", _popDuration);
    // Written as a negated test so that NaN fails too; 0 passes and turns the pop off.
    if (!(_popDuration >= 0)) reader.Fail("_popDuration", "must be 0 or more");
}

void LevelEndPanel::SyncWithPanel() {
    if (Engine::GameObject* panel = _panel.Get()) _shown = panel->ActiveSelf();
}

bool LevelEndPanel::ShowHide(bool show) {
    if (Engine::GameObject* panel = _panel.Get()) panel->SetActive(show);
    if (show) {
        GameController* game = GameController::Instance();
        if (Engine::Ui::Text* title = _title.Get())
            title->SetText("LEVEL " + std::to_string(game ? game->LevelNumber.Value() : 0));
        // Hiding the panel does not bring this back; HudView::OnLevelLoaded does.
        if (HudView* hud = HudView::Instance())
            if (Engine::GameObject* info = hud->LevelInfoRoot()) info->SetActive(false);
    }
    // A repeated show has already refreshed the title by now, but it starts no second pop.
    if (show == _shown) return false;
    _shown = show;
    Engine::Trace::Emit("screen", {{"name", _screenName}, {"shown", show}});

    // The old pop must stop before the scale is reset, or it would go on writing over it. The
    // reset runs on hide as well, so a pop cut short leaves no undersized card.
    _pop.Kill();
    if (Engine::GameObject* card = _card.Get()) {
        card->transform().SetLocalScale(Engine::Vector3(1));
        // Real time: the screen may come up while a slow motion is still easing off.
        if (show && _popDuration > 0)
            _pop = Tween::Scale(card->transform(), 1.0f, _popDuration)
                       .From(Engine::Vector3(kPopFrom))
                       .SetEase(Tween::Ease::OutBack)
                       .SetUpdate(Tween::UpdateType::Real)
                       .SetLink(*card);
    }
    return true;
}

}  // namespace Brimvale::UI
