/*
 * Turns button clicks into setting changes and recolours the toggles to match. Click subscriptions
 * last only while the component is enabled. The sound switch lives in the sound player and is
 * flipped in place, whereas the haptics switch is this view's own copy, handed to the haptics
 * service at each toggle.
 */
#include "game/ui/SettingsView.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/SoundPlayer.h"

namespace Brimvale::UI {

void SettingsView::Read(Engine::SettingsReader& reader) {
    reader.Reference("_bgCollapsed", _bgCollapsed);
    reader.Reference("_bgExpanded", _bgExpanded);
    reader.Reference("_settingsButton", _settingsButton);
    reader.Reference("_soundButton", _soundButton);
    reader.Reference("_hapticButton", _hapticButton);
    reader.Field("_enabledColor", _enabledColor);
    reader.Field("_disabledColor", _disabledColor);
}

void SettingsView::OnEnable() {
    if (auto* b = _settingsButton.Get())
        _lifetimeDisposables += b->OnClick.Subscribe([this] { ExpandCollapse(); });
    if (auto* b = _soundButton.Get()) _lifetimeDisposables += b->OnClick.Subscribe([this] { ToggleSound(); });
    if (auto* b = _hapticButton.Get())
        _lifetimeDisposables += b->OnClick.Subscribe([this] { ToggleHaptic(); });
}

void SettingsView::OnDisable() {
    // OnEnable subscribes afresh each time, so without this a reopened panel would handle one
    // click twice and a toggle would cancel itself out.
    _lifetimeDisposables.Clear();
}

void SettingsView::OnDestroy() {
    _lifetimeDisposables.Clear();
}

// Points into the player itself, so fetch it for each use and do not keep it: it is only good
// while that player exists.
bool* SettingsView::_soundEnabled() const {
    Audio::SoundPlayer* player = Audio::SoundPlayer::Instance();
    return player ? &player->SoundEnabled : nullptr;
}

void SettingsView::Tint(Engine::Ui::Button* button, bool on) const {
    if (!button) return;
    Engine::Ui::Graphic* image = button->TargetGraphic();
    // A button with no target graphic is tinted through the graphic on its own object, if there is
    // one.
    if (!image) image = button->gameObject().GetComponent<Engine::Ui::Graphic>();
    if (image) image->SetColor(on ? _enabledColor : _disabledColor);
}

void SettingsView::ExpandCollapse() {
    // Nothing here sets the backgrounds before the first click, so the scene has to start
    // collapsed to match _isExpanded.
    _isExpanded = !_isExpanded;
    if (auto* bg = _bgCollapsed.Get()) bg->SetActive(!_isExpanded);
    if (auto* bg = _bgExpanded.Get()) bg->SetActive(_isExpanded);
}

void SettingsView::ToggleSound() {
    bool* soundEnabled = _soundEnabled();
    if (!soundEnabled) {
        Engine::Log::Warning("no sound player: the sound toggle has nothing to switch", gameObject().Name(),
                             TypeName());
        return;
    }
    *soundEnabled = !*soundEnabled;
    Tint(_soundButton.Get(), *soundEnabled);
}

void SettingsView::ToggleHaptic() {
    _hapticEnabled = !_hapticEnabled;
    Tint(_hapticButton.Get(), _hapticEnabled);
    Engine::Services::Haptics::SetEnabled(_hapticEnabled);
}

}  // namespace Brimvale::UI
