// The part the win and fail screens share: a panel shown and hidden as a whole, its level title,
// the HUD's level information put away while it is up, a short pop of its card as it appears, and
// the "screen" trace event for every change.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/Handle.h"

namespace Engine {
class GameObject;
class SettingsReader;
}  // namespace Engine
namespace Engine::Ui {
class Text;
}

namespace Brimvale::UI {

class LevelEndPanel {
public:
    /// `screenName` is the owning view's class name, as the trace writes it.
    explicit LevelEndPanel(std::string screenName) : _screenName(std::move(screenName)) {}

    /// Reads `panelField` (the panel object), "_levelNumberText" (its title) and the optional
    /// "_card" (an object that pops in as the panel shows) and "_popDuration" (s, default 0.3).
    void Read(Engine::SettingsReader& reader, std::string_view panelField);
    /// Takes the shown state from the panel as authored.
    void SyncWithPanel();

    /// Shows or hides the panel. Showing writes "LEVEL n" (the game controller's level number) into
    /// the title and hides the HUD's level information. Returns whether the panel changed.
    bool ShowHide(bool show);
    bool IsShown() const { return _shown; }
    /// Stops the card's pop (the owner is going).
    void Kill() { _pop.Kill(); }

private:
    std::string _screenName;
    Engine::WeakRef<Engine::GameObject> _panel;
    Engine::WeakRef<Engine::Ui::Text> _title;
    Engine::WeakRef<Engine::GameObject> _card;
    float _popDuration = 0.3f;
    Engine::Tween::Handle _pop;
    bool _shown = false;
};

}  // namespace Brimvale::UI
