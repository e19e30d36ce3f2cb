// Owns the player's progress (level, coins, super-power charge), keeps it in the preference store,
// loads the level scene of the current level and tells long-lived components when a level closes
// and when the next one is ready.
#pragma once

#include <cstdint>

#include "engine/rx/ObservableValue.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"

namespace Brimvale {

class GameController : public Utilities::MonoSingletonNoCheck<GameController> {
public:
    static constexpr const char* TmpLevelKey = "TmpLevel";
    static constexpr const char* TmpCoinsKey = "TmpCoins";
    static constexpr const char* TmpChargeKey = "TmpCharge";

    Engine::ObservableValue<int64_t> Coins;
    Engine::ObservableValue<float> Charge;
    Engine::Signal<> OnLevelClosed;
    Engine::Signal<> OnLevelLoaded;
    Engine::ObservableValue<int> LevelNumber;

    /// Settings: "_levelScenesCount" (looping level scenes), "_startFromLevel" (level when nothing is saved).
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadGame();
    void SaveGame();
    void LoadLevel();
    void CloseLevel();
    void RestartLevel();
    void OpenNextLevel();
    void RestartLevelVeil();
    void OpenNextLevelVeil();

    /// The level scene index of level n with c looping scenes: 0 for the tutorial, else
    /// ((n - 1) rem c) + 1; with c = 0 the index is n.
    static int LevelSceneIndex(int levelNumber, int levelScenesCount);
    /// The number of looping level scenes (the scene setting).
    int LevelScenesCount() const { return _levelScenesCount; }

private:
    int _levelScenesCount = 0;
    int _startFromLevel = 0;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale
