/*
 * Keeps the in-level display in step with the session by listening for events instead of polling.
 * Start subscribes to the game controller, the run state and the enemies manager, and the
 * callbacks write straight to the texts, images and objects named in the settings. A loaded level
 * refills the bar and empties the progress fill, the level start hides the bar, and an enemy death
 * refreshes the fill. Inject has to run before Start, which skips the run state's event while that
 * pointer is null.
 */
#include "game/ui/HudView.h"

#include <cstdint>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemiesManager.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::UI {

namespace {
// An empty weak reference makes this a no-op, as in Write and Fill, so callers need no check of
// their own.
void Show(const Engine::WeakRef<Engine::GameObject>& object, bool on) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(on);
}
void Write(const Engine::WeakRef<Engine::Ui::Text>& text, std::string value) {
    if (Engine::Ui::Text* t = text.Get()) t->SetText(std::move(value));
}
void Fill(const Engine::WeakRef<Engine::Ui::Image>& image, float amount) {
    if (Engine::Ui::Image* i = image.Get()) i->SetFillAmount(amount);
}
}  // namespace

void HudView::Read(Engine::SettingsReader& reader) {
    reader.Reference("LevelInfoRoot", _levelInfoRoot);
    reader.Reference("_levelsBar", _levelsBar);
    reader.Reference("_levelNumberText", _levelNumberText);
    reader.Reference("_levelCurText", _levelCurText);
    reader.Reference("_levelNextText", _levelNextText);
    reader.Reference("_levelProgress", _levelProgress);
    reader.Reference("_currentSetting", _currentSetting);
    reader.Reference("_nextSetting", _nextSetting);
    reader.Reference("_coinText", _coinText);
    reader.Field("_levels", _levels);
    // OnLevelLoaded indexes the first five icons without a size check, so a shorter list must be
    // refused here; icons past the fifth stay unused.
    if (_levels.size() < LevelsPerBar) reader.Fail("_levels", "needs at least five level icons");
    for (const auto& icon : _levels)
        if (!icon) reader.Fail("_levels", "every level icon must name an object with an image");
    Engine::Ui::ReadSprites(reader, "_settings", _settings);
    if (_settings.size() < SettingsCount) reader.Fail("_settings", "needs at least four setting pictures");
    if (!reader.Has("_unlockedSprite")) reader.Fail("_unlockedSprite", "missing required field");
    if (!reader.Has("_lockedSprite")) reader.Fail("_lockedSprite", "missing required field");
    Engine::Ui::ReadSprite(reader, "_unlockedSprite", _unlockedSprite);
    Engine::Ui::ReadSprite(reader, "_lockedSprite", _lockedSprite);
    reader.Field("_completedColor", _completedColor);
    reader.Field("_currentColor", _currentColor);
}

void HudView::Inject(Engine::Di::Container& container) {
    _runtimeGameState = &container.Resolve<RuntimeGameState>();
}

// Without a controller the result equals the tutorial's number, so OnLevelLoaded hides the bar in
// both cases.
int HudView::LevelNumber() const {
    GameController* game = GameController::Instance();
    return game ? game->LevelNumber.Value() : 0;
}

void HudView::Start() {
    if (GameController* game = GameController::Instance()) {
        _lifetimeDisposables +=
            game->Coins.Subscribe([this](int64_t coins) { Write(_coinText, std::to_string(coins)); });
        _lifetimeDisposables += game->LevelNumber.Subscribe([this](int level) { SetLevels(level); });
        _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    }
    if (_runtimeGameState)
        _lifetimeDisposables += _runtimeGameState->OnLevelStarted.Subscribe([this] { OnLevelStarted(); });
    // The event's flag is dropped here, so super wave deaths refresh the fill too, though they add
    // no super power charge.
    if (Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance())
        _lifetimeDisposables += enemies->EnemyDied.Subscribe([this](bool) { OnEnemyDied(); });
}

void HudView::OnDestroy() {
    // The callbacks capture this, so they are dropped before the object goes.
    _lifetimeDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

void HudView::SetLevels(int n) {
    Write(_levelNumberText, "LEVEL " + std::to_string(n));
    Write(_levelCurText, std::to_string(n));
    // Widened before the addition, so the largest int gives 2147483648 instead of overflowing.
    Write(_levelNextText,
          std::to_string(static_cast<int64_t>(n) + 1));  // the last level still shows a next one
}

void HudView::OnLevelLoaded() {
    const int n = LevelNumber();
    Show(_levelsBar, n != 0);
    Show(_levelInfoRoot, true);
    Fill(_levelProgress, 0);
    // Level 0 has no place on the bar: going on would give k = -1 % 5 = -1 and mark all five icons
    // as locked.
    if (n == 0) return;
    // Levels count from 1 on the bar: level 1 is the first icon of the first
    // group.
    const int k = (n - 1) % LevelsPerBar;
    // For level 7, k is 6 % 5 = 1: icon 0 takes the completed colour, icon 1 the current colour,
    // and icons 2 to 4 the locked sprite in plain white.
    for (int i = 0; i < LevelsPerBar; ++i) {
        Engine::Ui::Image* icon = _levels[i].Get();
        if (!icon) continue;
        icon->SetSprite(i > k ? _lockedSprite : _unlockedSprite);
        icon->SetColor(i > k ? Engine::Color{1, 1, 1, 1} : i == k ? _currentColor : _completedColor);
    }
    // Level 7 gives 6 / 5 = 1, so pictures 1 and 2 show. Level 20 gives 3, and the next picture
    // wraps round to 0.
    const int g = ((n - 1) / LevelsPerBar) % SettingsCount;
    if (Engine::Ui::Image* current = _currentSetting.Get()) current->SetSprite(_settings[g]);
    if (Engine::Ui::Image* next = _nextSetting.Get()) next->SetSprite(_settings[(g + 1) % SettingsCount]);
}

void HudView::OnLevelStarted() {
    Show(_levelsBar, false);
}

void HudView::OnEnemyDied() {
    const Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance();
    Fill(_levelProgress, enemies ? enemies->CurrentProgress() : 0.0f);
}

}  // namespace Brimvale::UI
