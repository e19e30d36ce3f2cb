// The in-level heads-up display: the level title, a bar of the five levels of the current group
// with its setting picture and the next one (shown only before the level starts), the coin count
// and a fill that shows the level's progress (the enemies manager's) as its enemies die.
#pragma once

#include <vector>
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/Sprite.h"
#include "game/core/MonoSingleton.h"

namespace Brimvale {
class RuntimeGameState;
}

namespace Brimvale::UI {

class HudView : public Utilities::MonoSingletonNoCheck<HudView>, public Engine::Di::IInjectable {
public:
    /// Icons on the bar and setting pictures in the cycle.
    static constexpr int LevelsPerBar = 5;
    static constexpr int SettingsCount = 4;

    /// Settings: "LevelInfoRoot", "_levelsBar" (objects), "_levelNumberText", "_levelCurText",
    /// "_levelNextText", "_coinText" (texts), "_levelProgress", "_currentSetting", "_nextSetting"
    /// (images), "_levels" (at least five images), "_settings" (at least four sprite names),
    /// "_unlockedSprite", "_lockedSprite" (sprite names), "_completedColor", "_currentColor".
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    /// The group that holds the level information (the level screens hide it).
    Engine::GameObject* LevelInfoRoot() const { return _levelInfoRoot.Get(); }
    /// The game controller's current level number (0 without one).
    int LevelNumber() const;

    void SetLevels(int currentLevelNumber);
    void OnLevelLoaded();
    void OnLevelStarted();
    void OnEnemyDied();

private:
    Engine::WeakRef<Engine::GameObject> _levelInfoRoot;
    Engine::WeakRef<Engine::GameObject> _levelsBar;
    Engine::WeakRef<Engine::Ui::Text> _levelNumberText;
    Engine::WeakRef<Engine::Ui::Text> _levelCurText;
    Engine::WeakRef<Engine::Ui::Text> _levelNextText;
    Engine::WeakRef<Engine::Ui::Image> _levelProgress;
    Engine::WeakRef<Engine::Ui::Image> _currentSetting;
    Engine::WeakRef<Engine::Ui::Image> _nextSetting;
    Engine::WeakRef<Engine::Ui::Text> _coinText;
    std::vector<Engine::WeakRef<Engine::Ui::Image>> _levels;
    std::vector<Engine::Ui::Sprite> _settings;
    Engine::Ui::Sprite _unlockedSprite;
    Engine::Ui::Sprite _lockedSprite;
    Engine::Color _completedColor{1, 1, 1, 1};
    Engine::Color _currentColor{1, 1, 1, 1};
    RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::UI
