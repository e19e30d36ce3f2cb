// Owns the player's progress (level, coins, super-power charge), keeps it in the preference store,
// loads the level scene of the current level and tells long-lived components when a level loads,
// closes and is ready, and when a level change asks for the veil.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/rx/ObservableValue.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/AsyncOperation.h"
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
    /// Raised by LoadLevel before the level scene is requested: the ad pacing's moment to ask for
    /// an interstitial.
    Engine::Signal<> OnLevelLoading;
    /// Raised by the veiled level changes: true for the next level, false for a restart. The
    /// listener (the veil) covers the screen and then calls OpenNextLevel or RestartLevel; with
    /// no listener the level changes at once.
    Engine::Signal<bool> OnLevelChangeRequested;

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
    /// Adds (or, when negative, takes) coins; the total stays within what the save keeps (32 bits)
    /// instead of wrapping.
    void AddCoins(int64_t amount);

    /// Subscriptions that live as long as the controller (none of them per level).
    const Engine::SubscriptionBag& LifetimeDisposables() const { return _lifetimeDisposables; }
    /// Level-loaded notifications requested and not yet raised.
    size_t PendingLevelLoads() const { return _pendingLevelLoads.size(); }

    /// The level scene index of level n with c looping scenes: 0 for the tutorial, else
    /// ((n - 1) rem c) + 1; with c = 0 the index is n.
    static int LevelSceneIndex(int levelNumber, int levelScenesCount);
    /// The number of looping level scenes (the scene setting).
    int LevelScenesCount() const { return _levelScenesCount; }

private:
    void PrepareLevel(int levelNumber);

    int _levelScenesCount = 0;
    int _startFromLevel = 0;
    Engine::SubscriptionBag _lifetimeDisposables;
    // One entry per level request until its next-frame notification has gone out; a spent one
    // leaves at once, so the map stays as small as the requests of one frame.
    std::map<uint64_t, Engine::Subscription> _pendingLevelLoads;
    uint64_t _nextLevelLoadId = 0;
    // The level whose scene was requested last: the one a close tears down.
    int _loadedLevel = 0;
    std::string _loadedScene;
    // The level scene read and built while the veil comes in, so the change itself is quick.
    std::shared_ptr<Engine::AsyncOperation> _preparedLevel;
};

}  // namespace Brimvale
